/*
 * Switches one dialog between its texts: the chosen view is shown, the others are hidden, and the
 * header takes the matching title.
 */
#include "UI/UI_Terms.h"

#include "platform/ScrollView.h"
#include "platform/Widgets.h"

namespace Quen {

QUEN_REGISTER(UI_Terms);

void UI_Terms::reflect(plat::Reflector& r) {
    plat::ref(r, "views", views);
    plat::ref(r, "header", header);
    r.field("titles", titles);
    r.handler("btnOpen", [this](int i) { btnOpen(i); });
    r.handler("btnClose", [this](int) { btnClose(); });
}

void UI_Terms::btnOpen(int index) {
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= views.size()) return;
    for (size_t i = 0; i < views.size(); ++i) views[i]->setShown(i == size_t(index));
    if (auto* view = views[size_t(index)]->get<plat::ScrollView>()) view->scrollToTop();
    // A missing title leaves the header as it was.
    if (header && size_t(index) < titles.size())
        if (auto* label = header->get<plat::Label>()) label->setText(titles[size_t(index)]);
    node()->show();
}

void UI_Terms::btnClose() { node()->hide(); }

}  // namespace Quen
