#pragma once
// The table store. The eleven packaged tables are handed over as texts (set in the scene) and turned
// into grids of cells once, on App's first frame, each cell parsed as it is read in (Rules/Tables.h).
// The grids and their readers are plain values of the rules library (Rules/Tables.h);
// game code reads the registered store's grids through `tables()`.
#include <string>
#include <vector>

#include "Rules/TableCheck.h"
#include "Rules/Tables.h"
#include "App/Singleton.h"
#include "platform/Resources.h"

namespace Quen {

// The table readers under their game names.
using rules::cellDec;
using rules::cellInt;
using rules::cellText;
using rules::Grid;
using rules::parseCsv;
using rules::parseDec32;
using rules::parseInt32;
using rules::rows;
using rules::TableError;

class CsvManager : public Singleton<CsvManager> {
    QUEN_COMPONENT(CsvManager)
public:
    void reflect(plat::Reflector& r) override;

    // Reads all eleven tables in field order, checks them against what the game reads (a fault throws
    // TableError, see Rules/TableCheck.h), then starts the game through App::init.
    void ReadData();
    void init() { ReadData(); }

    plat::TextAsset equip_value_csv;
    plat::TextAsset equip_name_csv;
    plat::TextAsset equip_quality_csv;
    plat::TextAsset level_name_csv;
    plat::TextAsset luzi_csv;
    plat::TextAsset enemy_csv;
    plat::TextAsset yao_shou_csv;
    plat::TextAsset hun_csv;
    plat::TextAsset partner_csv;
    plat::TextAsset task_csv;
    plat::TextAsset wuhun_csv;
    // The parsed grids, `tables.luzi_data` read from `luzi_csv` and so on.
    rules::Tables tables;

    // The tables in reading order: the file stem ("luzi": text field luzi_csv, file data/luzi.csv) and
    // the two fields of each.
    struct TableFields {
        const char* stem;
        plat::TextAsset CsvManager::*text;
        Grid rules::Tables::*grid;
    };
    static const std::vector<TableFields>& tableFields();
    // The file named in messages: the asset's path, or data/<stem>.csv when the scene set none.
    static std::string fileName(const plat::TextAsset& text, const char* stem);
    // Every text with the file named for it, as the table check takes them.
    rules::TableTexts tableTexts() const;
};

// The grids of the registered table store, e.g. `tables().luzi_data`; empty grids when no store is
// registered.
const rules::Tables& tables();

}  // namespace Quen
