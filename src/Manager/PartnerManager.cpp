/*
 * Holds the partners' saved state and reads their names, needs and bonuses from the tables through
 * partner_index. The formulas and the opening rule live in the rules library, which is given the
 * registered tables here. init lays down the starting partners, and fromJson writes the saved
 * members over that state, so a short or partial save still yields a full set.
 */
#include "Manager/PartnerManager.h"

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/EquipManager.h"
#include "Rules/Partner.h"

namespace Quen {

int PartnerData::partner_value() const { return rules::partnerValue(*this, tables()); }

int PartnerData::partner_buff() const { return rules::partnerBuff(*this, tables()); }

std::string PartnerData::partner_info() const {
    return cellText(tables().partner_data, 2, partner_index) + "+" +
           std::to_string(partner_value()) + "%";
}

std::string PartnerData::partner_name() const {
    return cellText(tables().partner_data, 0, partner_index);
}

std::string PartnerData::partner_need() const {
    return cellText(tables().partner_data, 1, partner_index);
}

void PartnerManager::init() {
    partner_list.clear();
    for (int i = 0; i < kPartners; ++i) partner_list.push_back(PartnerData{i, 0, 0, 0});
    base_value.fill(0);
}

void PartnerManager::checkOpen() {
    // The rules work on the plain record, so each partner is copied down to its base part. Only
    // partner_open is taken back, by position, and the other fields stay as they were.
    std::vector<rules::PartnerData> plain(partner_list.begin(), partner_list.end());
    rules::openPartnersByStage(plain, tables(), App::big_gk_index());
    for (size_t i = 0; i < plain.size(); ++i) partner_list[i].partner_open = plain[i].partner_open;
}

std::string PartnerManager::toJson() const {
    using savedjson::Json;
    Json list = Json::array();
    for (const auto& p : partner_list) list.push_back(savedjson::recordToJson(p));
    Json j = Json::object();
    j["partner_list"] = std::move(list);
    j["base_value"] = base_value;
    return j.dump();
}

std::shared_ptr<PartnerManager> PartnerManager::fromJson(const std::string& text, std::string& problem) {
    problem.clear();
    if (text.empty()) return nullptr;
    savedjson::Json j;
    if (!savedjson::parseObject(text, "PartnerManager", j, problem)) return nullptr;
    auto m = std::make_shared<PartnerManager>();
    // Has to come before the reading below, which takes partner_list[i] as its starting point;
    // without it the list would be empty.
    m->init();
    std::vector<std::string> missing;

    const auto list = j.find("partner_list");
    if (list == j.end()) {
        missing.push_back("PartnerManager.partner_list");
    } else if (!list->is_array() || list->size() > size_t(kPartners)) {
        problem = "PartnerManager.partner_list is not a list of at most four partners";
        return nullptr;
    } else {
        for (size_t i = 0; i < size_t(kPartners); ++i) {
            const std::string where = "PartnerManager.partner_list[" + std::to_string(i) + "]";
            // A saved list of two partners leaves 2 and 3 as init made them and notes both as
            // missing.
            if (i >= list->size()) {
                missing.push_back(where);
                continue;
            }
            PartnerData p = m->partner_list[i];  // absent members keep the starting state
            if (!savedjson::recordFromJson((*list)[i], p, where, missing, problem)) return nullptr;
            // partner_index selects the table cells for name, need and bonus, so it is bounded
            // before the record is accepted. An absent one passes, as it keeps the starting number
            // i.
            if (p.partner_index < 0 || p.partner_index >= kPartners) {
                problem = where + ".partner_index is not a partner 0 to 3";
                return nullptr;
            }
            m->partner_list[i] = p;
        }
    }

    const auto base = j.find("base_value");
    if (base == j.end()) {
        missing.push_back("PartnerManager.base_value");
    } else if (!base->is_array() || base->size() > size_t(kPartners)) {
        problem = "PartnerManager.base_value is not a list of at most four whole numbers";
        return nullptr;
    } else {
        for (size_t i = 0; i < size_t(kPartners); ++i) {
            const std::string where = "PartnerManager.base_value[" + std::to_string(i) + "]";
            if (i >= base->size()) {
                missing.push_back(where);
                continue;
            }
            // Writes straight into the new manager; on a refusal the manager is dropped, so a
            // half-read array never reaches the caller.
            if (!savedjson::toInt32((*base)[i], m->base_value[i])) {
                problem = where + " is not a 32-bit whole number: " + (*base)[i].dump();
                return nullptr;
            }
        }
    }
    // A problem text alone does not mean failure: a manager with a text was read with defaults
    // filled in, a null pointer with a text was refused, and a null pointer without one means the
    // text was empty.
    if (!missing.empty()) problem = savedjson::describeMissing(missing);
    return m;
}

}  // namespace Quen
