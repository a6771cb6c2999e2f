#pragma once
// The table store. The eleven packaged tables are handed over as texts (set in the scene) and turned
// into grids of strings once, on App's first frame; every reader parses the cells it needs at the
// moment of use.
//
// Grid layout: `grid[column][row]`, both 0-based. The two heading lines of a file are not stored, so
// row r is line r + 3 of the file. Every column has the same number of rows.
#include <string>
#include <vector>

#include "Singleton.h"
#include "platform/Resources.h"

namespace Quen {

using Grid = std::vector<std::vector<std::string>>;

// Reads one table text into `out`, replacing what it held. Lines are separated by CR LF only; the
// number of columns is the number of ","-separated fields of the first line; rows come from the third
// line on. Fields beyond the column count are dropped; a field that a short line lacks is stored as
// an empty string (the start-up check reports such a line before the game can read it).
void parseCsv(const std::string& text, Grid& out);

// Cell readers. Whole numbers are 32-bit signed, decimals 32-bit floats with "." as decimal point,
// independent of the locale; the whole cell must be the number (no trimming). A cell outside the grid
// or one that does not parse gives 0 (or the empty text): the start-up check guarantees that the
// cells the game reads exist and parse.
int cellInt(const Grid& g, int col, int row);
float cellDec(const Grid& g, int col, int row);
const std::string& cellText(const Grid& g, int col, int row);

// The number of rows of a grid (those of its first column, as every column has as many); 0 for a
// grid without columns.
int rows(const Grid& g);

// Strict parses used by the cell readers and the start-up check.
bool parseInt32(const std::string& s, int& out);
bool parseDec32(const std::string& s, float& out);

class CsvManager : public Singleton<CsvManager> {
    QUEN_COMPONENT(CsvManager)
public:
    void reflect(plat::Reflector& r) override;

    // Reads all eleven tables in field order, checks them against what the game reads (a fault throws
    // TableError, see TableCheck.h), then starts the game through App::init.
    void ReadData();
    void init() { ReadData(); }

    plat::TextAsset equip_value_csv;
    Grid equip_value_data;
    plat::TextAsset equip_name_csv;
    Grid equip_name_data;
    plat::TextAsset equip_quality_csv;
    Grid equip_quality_data;
    plat::TextAsset level_name_csv;
    Grid level_name_data;
    plat::TextAsset luzi_csv;
    Grid luzi_data;
    plat::TextAsset enemy_csv;
    Grid enemy_data;
    plat::TextAsset yao_shou_csv;
    Grid yao_shou_data;
    plat::TextAsset hun_csv;
    Grid hun_data;
    plat::TextAsset partner_csv;
    Grid partner_data;
    plat::TextAsset task_csv;
    Grid task_data;
    plat::TextAsset wuhun_csv;
    Grid wuhun_data;

    // The tables in reading order: the file stem ("luzi": text field luzi_csv, file data/luzi.csv) and
    // the two fields of each.
    struct TableFields {
        const char* stem;
        plat::TextAsset CsvManager::*text;
        Grid CsvManager::*grid;
    };
    static const std::vector<TableFields>& tableFields();
    // The file named in messages: the asset's path, or data/<stem>.csv when the scene set none.
    static std::string fileName(const plat::TextAsset& text, const char* stem);
};

// A grid of the registered table store, e.g. `table(&CsvManager::luzi_data)`; an empty grid when no
// store is registered.
const Grid& table(Grid CsvManager::*grid);

}  // namespace Quen
