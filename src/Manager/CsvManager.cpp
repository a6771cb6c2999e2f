/*
 * Carries the table texts bound in the scene into the parsed grids that game code reads through
 * tables(). One list, tableFields, ties each text to its file stem and grid, and tableTexts walks
 * it to hand the texts over in reading order. The grids stay empty until ReadData has run, which
 * is why App is started from there.
 */
#include "Manager/CsvManager.h"

#include "App/App.h"

namespace Quen {

QUEN_REGISTER(CsvManager);

void CsvManager::reflect(plat::Reflector& r) {
    r.field("equip_value_csv", equip_value_csv);
    r.field("equip_name_csv", equip_name_csv);
    r.field("equip_quality_csv", equip_quality_csv);
    r.field("level_name_csv", level_name_csv);
    r.field("luzi_csv", luzi_csv);
    r.field("enemy_csv", enemy_csv);
    r.field("yao_shou_csv", yao_shou_csv);
    r.field("hun_csv", hun_csv);
    r.field("partner_csv", partner_csv);
    r.field("task_csv", task_csv);
    r.field("wuhun_csv", wuhun_csv);
}

const std::vector<CsvManager::TableFields>& CsvManager::tableFields() {
    // The texts in the rules' reading order, each beside its grid.
    static const std::vector<TableFields> fields = [] {
        // Position is the only link between a text and its stem and grid, so this order must match
        // rules::tableFields(); two swapped entries would hand one table's text over under
        // another's name.
        static constexpr plat::TextAsset CsvManager::*texts[rules::kTableCount] = {
            &CsvManager::equip_value_csv, &CsvManager::equip_name_csv, &CsvManager::equip_quality_csv,
            &CsvManager::level_name_csv,  &CsvManager::luzi_csv,       &CsvManager::enemy_csv,
            &CsvManager::yao_shou_csv,    &CsvManager::hun_csv,        &CsvManager::partner_csv,
            &CsvManager::task_csv,        &CsvManager::wuhun_csv,
        };
        std::vector<TableFields> out;
        for (size_t i = 0; i < rules::kTableCount; ++i)
            out.push_back({rules::tableFields()[i].stem, texts[i], rules::tableFields()[i].grid});
        return out;
    }();
    return fields;
}

std::string CsvManager::fileName(const plat::TextAsset& text, const char* stem) {
    return text.path.empty() ? "data/" + std::string(stem) + ".csv" : text.path;
}

rules::TableTexts CsvManager::tableTexts() const {
    rules::TableTexts texts;
    const auto& fields = tableFields();
    for (size_t i = 0; i < texts.size(); ++i) {
        const plat::TextAsset& text = this->*fields[i].text;
        texts[i] = {fileName(text, fields[i].stem), text.text};
    }
    return texts;
}

const rules::Tables& tables() {
    // Static because a reference to it is returned, which must outlive the call.
    static const rules::Tables none;
    const CsvManager* csv = CsvManager::Instance();
    return csv ? csv->tables : none;
}

void CsvManager::ReadData() {
    // Here `tables` is the member, not the free function. A fault throws out of this call, so
    // App::init does not run on tables that failed the check.
    rules::readTables(tableTexts(), tables);
    if (auto* app = App::Instance()) app->init();
}

}  // namespace Quen
