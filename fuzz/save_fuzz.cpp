// Any stored collection text: the loaders give a manager, or nothing and a reason; never a crash.
// Any file given to --import-save: the check gives a store, or nothing and a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Manager/EquipManager.h"
#include "Manager/SaveCheck.h"
#include "Manager/PartnerManager.h"
#include "Manager/YaoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (auto e = Quen::EquipManager::fromJson(text, problem)) (void)e->toJson();
    if (auto y = Quen::YaoManager::fromJson(text, problem)) {
        y->joinWorkList();
        (void)y->toJson();
    }
    if (auto p = Quen::PartnerManager::fromJson(text, problem)) (void)p->toJson();
    (void)Quen::checkSave(text, problem);
    return 0;
}
