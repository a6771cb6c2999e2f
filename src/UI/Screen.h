#pragma once
// The shape most screens share: a panel over the game that is drawn from the current state when it
// opens and hides again through its close button(s).
//
// `show()` shows the node, then `redraw()` draws it, so a screen always opens on fresh values.
// Screens opened with arguments (a piece, a text) keep their own `show(...)`, which hides this one,
// and use only the close. `btnClose` is bound in `reflect`; a derived screen's `reflect` adds its own
// fields and handlers and calls `Screen::reflect`. A screen that must do more once closed overrides
// `onClosed()`.
#include "platform/Component.h"
#include "platform/Node.h"

namespace Quen {

class Screen : public plat::Component {
public:
    void reflect(plat::Reflector& r) override {
        r.handler("btnClose", [this](int index) { btnClose(index); });
    }

    void show() {
        node()->show();
        redraw();
    }

    // The argument tells a screen's close buttons apart (e.g. 1 for "确定", 0 for ×); both close.
    void btnClose(int index = 0) {
        node()->hide();
        onClosed();
    }

protected:
    virtual void redraw() {}
    virtual void onClosed() {}
};

}  // namespace Quen
