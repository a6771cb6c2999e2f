#pragma once
// The floating numbers and effect labels of a battle, and the marker of a shot's template. Numbers and
// labels rise and destroy themselves when their move ends.
#include "platform/Component.h"
#include "platform/Widgets.h"

namespace Quen {

// A damage (type 0, red, shown negated) or heal (type 10, green, "+N") number.
class SpNum : public plat::Component {
    QUEN_COMPONENT(SpNum)
public:
    void reflect(plat::Reflector& r) override;
    plat::Label* txt_num = nullptr;
    void init(int t_num, int type);
    void moveOver();
};

// An effect label: 0 "击晕", 1 "暴击", 2 "连击", 3 "闪避", 4 "反击".
class SpBuffNum : public plat::Component {
    QUEN_COMPONENT(SpBuffNum)
public:
    void reflect(plat::Reflector& r) override;
    plat::Label* txt_num = nullptr;
    void init(int type);
    void moveOver();
};

// Marks the shot template; a shot moves by its fighter's tween.
class SpBullet : public plat::Component {
    QUEN_COMPONENT(SpBullet)
};

}  // namespace Quen
