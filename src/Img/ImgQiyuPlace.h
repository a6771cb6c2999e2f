#pragma once
// One work place of a recruit screen: locked (opened by a video, in place order), free, or holding
// the working intern's picture and bonus. Tapping a working intern takes it off work.
//
// `ImgQiyuPlace` belongs to the recruit screen; `ImgPetPlace`, its twin on the second recruit
// screen, has an effect layer no one reads. Each redraws the roster of its own screen.
#include <memory>

#include "Manager/YaoManager.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Widgets.h"

namespace Quen {

class QiyuScreen;

class QiyuPlaceBase : public plat::Component {
public:
    void reflect(plat::Reflector& r) override;

    // ---- scene fields
    int place_index = 0;                 // 0, 1, 2 in screen order
    plat::Node* img_add = nullptr;       // badge of a free place
    plat::Node* img_video = nullptr;     // lock badge of a place not yet open
    plat::Picture* img_head = nullptr;
    plat::Label* txt_info = nullptr;

    std::shared_ptr<YaoData> yao_data;   // the intern working here, or none

    // Stores the intern (none empties the place) and redraws.
    void init(std::shared_ptr<YaoData> t_data = nullptr);
    void dealPlace();
    void btnPress();

protected:
    // The recruit screen whose places these are.
    virtual QiyuScreen* screen() const;
};

class ImgQiyuPlace : public QiyuPlaceBase {
    QUEN_COMPONENT(ImgQiyuPlace)
};

class ImgPetPlace : public QiyuPlaceBase {
    QUEN_COMPONENT(ImgPetPlace)
public:
    void reflect(plat::Reflector& r) override;
    plat::Node* efx_layer = nullptr;

protected:
    QiyuScreen* screen() const override;
};

}  // namespace Quen
