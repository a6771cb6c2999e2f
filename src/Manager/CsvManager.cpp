#include "Manager/CsvManager.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "App.h"
#include "Manager/TableCheck.h"

namespace Quen {

QUEN_REGISTER(CsvManager);

namespace {

std::vector<std::string_view> splitAll(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

const std::string kEmpty;

}  // namespace

void parseCsv(const std::string& text, Grid& out) {
    const auto lines = splitAll(text, "\r\n");
    const size_t columns = splitAll(lines.front(), ",").size();
    out.clear();
    out.assign(columns, {});
    for (size_t l = 2; l < lines.size(); ++l) {
        const auto fields = splitAll(lines[l], ",");
        for (size_t c = 0; c < columns; ++c)
            out[c].emplace_back(c < fields.size() ? std::string(fields[c]) : std::string());
    }
}

bool parseInt32(const std::string& s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parseDec32(const std::string& s, float& out) {
    if (s.empty()) return false;
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

const std::string& cellText(const Grid& g, int col, int row) {
    if (col < 0 || size_t(col) >= g.size()) return kEmpty;
    const auto& column = g[size_t(col)];
    if (row < 0 || size_t(row) >= column.size()) return kEmpty;
    return column[size_t(row)];
}

int rows(const Grid& g) { return g.empty() ? 0 : int(g.front().size()); }

int cellInt(const Grid& g, int col, int row) {
    int v = 0;
    return parseInt32(cellText(g, col, row), v) ? v : 0;
}

float cellDec(const Grid& g, int col, int row) {
    float v = 0;
    return parseDec32(cellText(g, col, row), v) ? v : 0.0f;
}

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
    static const std::vector<TableFields> fields = {
        {"equip_value", &CsvManager::equip_value_csv, &CsvManager::equip_value_data},
        {"equip_name", &CsvManager::equip_name_csv, &CsvManager::equip_name_data},
        {"equip_quality", &CsvManager::equip_quality_csv, &CsvManager::equip_quality_data},
        {"level_name", &CsvManager::level_name_csv, &CsvManager::level_name_data},
        {"luzi", &CsvManager::luzi_csv, &CsvManager::luzi_data},
        {"enemy", &CsvManager::enemy_csv, &CsvManager::enemy_data},
        {"yao_shou", &CsvManager::yao_shou_csv, &CsvManager::yao_shou_data},
        {"hun", &CsvManager::hun_csv, &CsvManager::hun_data},
        {"partner", &CsvManager::partner_csv, &CsvManager::partner_data},
        {"task", &CsvManager::task_csv, &CsvManager::task_data},
        {"wuhun", &CsvManager::wuhun_csv, &CsvManager::wuhun_data},
    };
    return fields;
}

std::string CsvManager::fileName(const plat::TextAsset& text, const char* stem) {
    return text.path.empty() ? "data/" + std::string(stem) + ".csv" : text.path;
}

const Grid& table(Grid CsvManager::*grid) {
    static const Grid none;
    const CsvManager* csv = CsvManager::Instance();
    return csv ? csv->*grid : none;
}

void CsvManager::ReadData() {
    for (const auto& t : tableFields()) parseCsv((this->*t.text).text, this->*t.grid);
    checkTables(*this);
    if (auto* app = App::Instance()) app->init();
}

}  // namespace Quen
