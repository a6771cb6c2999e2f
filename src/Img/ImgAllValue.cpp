/*
 * Reads one total from the App instance, which must exist, and writes it through valueLine to the
 * label.
 */
#include "Img/ImgAllValue.h"

#include "App/App.h"
#include "UI/ValueText.h"

namespace Quen {

QUEN_REGISTER(ImgAllValue);

void ImgAllValue::reflect(plat::Reflector& r) { plat::ref(r, "txt_value", txt_value); }

void ImgAllValue::init(int index) {
    txt_value->setText(valueLine(index, App::Instance()->getTotalValue(index)));
}

}  // namespace Quen
