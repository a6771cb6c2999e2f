// Every packaged template loads, the loader names the file and the node of every fault, and an
// including template changes the included tree by path (the dialog frame depends on it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace {

namespace fs = std::filesystem;

// Carries a number, two references and a handler that records its arguments.
class TplProbe : public plat::Component {
    QUEN_COMPONENT(TplProbe)
public:
    // These strings are the keys that the JSON in the tests below uses: "count", "txt" and "box"
    // inside "TplProbe", and "TplProbe.btnTap" on a button. Renaming one here means renaming it in
    // those templates too.
    void reflect(plat::Reflector& r) override {
        r.field("count", count);
        plat::ref(r, "txt", txt);
        plat::ref(r, "box", box);
        // Keeps every argument in press order, so a test can tell from one vector which buttons
        // reached this probe and in what sequence. A button whose template gives no "arg" records
        // 0.
        r.handler("btnTap", [this](int arg) { taps.push_back(arg); });
    }
    int count = 0;
    // Starts as null so that a reference not bound yet can be told from a bound one; the staged
    // scene test checks for exactly that before finish().
    plat::Label* txt = nullptr;
    plat::Node* box = nullptr;
    std::vector<int> taps;
};
// Templates name the class by a string, so it has to be registered before any test loads one that
// mentions TplProbe.
QUEN_REGISTER(TplProbe);

// Walks the real assets folder, not a scratch one, so a broken packaged screen fails here by name.
// The checks in the loop are not fatal: one run reports every broken template instead of stopping
// at the first.
TEST(Templates, EveryPackagedTemplateLoads) {
    plat::engine().resetScene();
    plat::Resources res(QUEN_ASSETS_DIR);
    int loaded = 0;
    for (auto& e : fs::recursive_directory_iterator(fs::path(QUEN_ASSETS_DIR) / "screens")) {
        if (e.path().extension() != ".json") continue;
        // Turns a file path into the name the loader takes: relative to the assets folder and
        // without its extension, so <assets>/screens/x.json becomes "screens/x".
        std::string rel = fs::relative(e.path(), QUEN_ASSETS_DIR).replace_extension().string();
        EXPECT_NO_THROW({
            try {
                plat::loadTemplate(res, rel, &plat::engine().root());
            } catch (const std::exception& ex) {
                // Records the loader's message, which names the file and the node, then throws
                // again so that EXPECT_NO_THROW still sees the exception and adds the template's
                // name.
                ADD_FAILURE() << ex.what();
                throw;
            }
        }) << rel;
        // Counts the templates tried, including any that threw; those have already failed the test
        // above.
        ++loaded;
    }
    // Guards against an empty pass: if the folder held no templates, the loop would check nothing
    // and still succeed. At least 21 files must have been tried.
    EXPECT_GT(loaded, 20);
    res.clearPrefabs();
    plat::engine().resetScene();
}

// Gives each case a scratch assets folder, with templates under screens and pictures under img,
// and helpers that write a template and hand back the loader's error as text. A Resources object
// made on `dir` sees only what the case wrote there.
class TemplateFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs of the same case out of each other's folders.
        dir = fs::temp_directory_path() / ("quen_tpl_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "screens");
        fs::create_directories(dir / "img/ui");
        // The one picture most templates here refer to, as "ui/box". Its 10 by 20 size is what the
        // natural size test expects. The temporary stream closes at the end of the statement, so
        // the file is complete before anything loads it.
        std::ofstream(dir / "img/ui/box.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"></svg>";
    }
    void TearDown() override {
        // The engine is shared by all cases in the process, so nodes left by this one are dropped
        // here. TearDown also runs after a failed ASSERT, which keeps one failure from spilling
        // into the next case.
        plat::engine().resetScene();
        fs::remove_all(dir);
    }
    // Writes the template `path` ("screens/parts/frame").
    void write(const std::string& path, const std::string& json) {
        // SetUp makes only the screens folder, so a path such as "screens/parts/frame" needs its
        // parts folder made first.
        fs::create_directories((dir / path).parent_path());
        // Opening the stream truncates an existing file. Tests rely on that to replace a template
        // between two loads.
        std::ofstream(dir / (path + ".json")) << json;
    }
    // The template is always written as screens/t, which is why the expected messages start with
    // "screens/t.json" and call the root node 't'. A template that loads gives an empty string, so
    // a check for some expected text then fails as it should.
    std::string loadError(const std::string& json) {
        write("screens/t", json);
        return errorOf([](plat::Resources& res) { plat::loadTemplate(res, "screens/t"); });
    }
    // The message of the TemplateError `load` throws; empty when it loads.
    std::string errorOf(const std::function<void(plat::Resources&)>& load) {
        // A new Resources for each call, so nothing read for an earlier row can answer for the
        // file just written.
        plat::Resources res(dir);
        try {
            load(res);
        } catch (const plat::TemplateError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

TEST_F(TemplateFaults, NameTheFileTheNodeAndWhatIsWrong) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A loader that just opened the path would hang the test instead of failing it, so it has to
    // turn away the pipe first.
    ASSERT_EQ(::mkfifo((dir / "screens/pipe.json").c_str(), 0644), 0);
    // `json` is a std::string, not a literal pointer, because the deeply nested row is put
    // together at run time.
    struct Case { std::string json; const char* mustContain; };
    // The numeric rows fail at different stages. 1E999 is beyond even a double (about 1.8e308), so
    // parsing itself fails; 1e300 parses but exceeds a float (about 3.4e38); 99999999999 exceeds a
    // 32-bit int (2147483647). The nested row has 100 balanced arrays, so its depth is the only
    // thing wrong with its syntax.
    const Case cases[] = {
        {R"({"children":[{"name":"a","label":{"txet":"x"}}]})", "t/a': component Label has no field 'txet'"},
        {R"({"children":[{"name":"b","picture":"ui/nothing"}]})", "missing picture: ui/nothing"},
        {R"({"children":[{"name":"c","button":"UI_TS.noSuchHandler"}]})", "class has no handler 'noSuchHandler'"},
        {R"({"children":[{"name":"d","button":"NoSuchClass.btn"}]})", "no component class 'NoSuchClass'"},
        {R"({"components":{"UI_TS":{"txt_info":"missing/label"}}})", "field 'txt_info' must be an existing node (no node 'missing/label')"},
        {R"({"components":{"UI_TS":{}}})", "field 'txt_info' (Label) is not set"},
        {R"({"children":[{"name":"e"}],"components":{"UI_TS":{"txt_info":"e"}}})", "node carrying Label (node 't/e' has none)"},
        {R"({"children":[{"name":"f","pos":[1]}]})", "'pos' must be an array of 2 to 3 numbers"},
        {R"({"children":[{"name":"g","colour":1}]})", "unknown key 'colour'"},
        {R"({"include":"screens/nothing"})", "missing template 'screens/nothing'"},
        {R"({ broken )", "screens/t.json: not valid JSON"},
        {R"({"children":)" + std::string(100, '[') + std::string(100, ']') + "}",
         "screens/t.json: not valid JSON: nested deeper than 64 levels"},
        {R"({"include":"screens/pipe"})", "template 'screens/pipe': cannot read"},  // refused, never waited on
        // Numbers no float or int holds come out as the loader's own error, naming the file.
        {R"({"children":[{"name":"h","pos":[1E999, 0]}]})", "screens/t.json: not valid JSON"},
        {R"({"children":[{"name":"i","pos":[-9666E962, 0]}]})", "screens/t.json: not valid JSON"},
        {R"({"children":[{"name":"j","pos":[1e300, 0]}]})", "'pos' must be a number within the float range"},
        {R"({"children":[{"name":"k","tag":1e300}]})", "'tag' must be a whole number within the int range"},
        {R"({"children":[{"name":"l","label":{"size":99999999999}}]})", "field 'size' must be a whole number within the int range"},
        {R"({"children":[{"name":"m","picture":{"src":"ui/box","fill":1e200}}]})", "field 'fill' must be a number within the float range"},
    };
    for (const auto& c : cases) {
        std::string err = loadError(c.json);
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << c.json << "\n  gave: " << err;
        // Rows about broken JSON or an unreadable or missing template are left out of the prefix
        // check below; for the JSON rows the expected text already holds the file name. The other
        // rows must blame screens/t.json at the very start.
        bool namesFile = std::string(c.mustContain).find("not valid JSON") == std::string::npos &&
                         std::string(c.mustContain).find("template '") == std::string::npos;
        if (namesFile) {
            // rfind with position 0 can only match at index 0, so this is a "starts with" test.
            EXPECT_EQ(err.rfind("screens/t.json", 0), 0u) << err;
        }
    }
}

// The template opens with a // line, which plain JSON does not allow, and gives the node no
// "size". With "native" set, the node must take the 10 by 20 of box.svg.
TEST_F(TemplateFaults, CommentsAndNaturalSizesAreRead) {
    std::ofstream(dir / "screens/t.json") << R"(// a comment
    { "children": [ { "name": "p", "picture": {"src": "ui/box", "native": true} } ] })";
    plat::Resources res(dir);
    auto n = plat::loadTemplate(res, "screens/t");
    EXPECT_FLOAT_EQ(n->findChild("p")->size.x, 10);
    EXPECT_FLOAT_EQ(n->findChild("p")->size.y, 20);
}

// A picture's natural size is the width and height of its <svg> tag: attributes that only end in
// those names, a size in another tag and a missing one (64) are told apart.
TEST_F(TemplateFaults, NaturalSizeOfAnSvgIsItsRootTagsWidthAndHeight) {
    struct Case { const char* svg; float w, h; };
    // Each row pins one way of reading the tag. "12px" counts as 12 and an empty height falls back
    // to 64; a <rect> never supplies the size, but an inner <svg> does when the outer one has
    // neither attribute, giving 6 by 2. The last row ends inside an attribute and must still yield
    // 64 by 64.
    const Case cases[] = {
        {R"(<svg width="10" height="20"/>)", 10, 20},
        {"<svg\n  height=\"7.5\"\twidth=\"3\">", 3, 7.5f},
        {R"(<svg stroke-width="9" line-height="8" width="4" height="5">)", 4, 5},
        {R"(<?xml version="1.0"?><svg viewBox="0 0 1 1"><rect width="30" height="40"/></svg>)", 64, 64},
        {R"(<svg width="12px" height="">)", 12, 64},
        {R"(<svg viewBox="0 0 9 9"><svg width="6" height="2"/></svg>)", 6, 2},
        {"no picture at all", 64, 64},
        {R"(<svg width=")", 64, 64},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new name for every row, "ui/size0", "ui/size1" and so on, which maps to
        // img/ui/size0.svg under the scratch folder.
        const std::string name = "ui/size" + std::to_string(i++);
        std::ofstream(dir / ("img/" + name + ".svg")) << c.svg;
        plat::Resources res(dir);
        const plat::PictureAsset a = res.picture(name);
        EXPECT_FLOAT_EQ(a.natural.x, c.w) << c.svg;
        EXPECT_FLOAT_EQ(a.natural.y, c.h) << c.svg;
    }
}

// A template is read from its file at every load, unless the resources keep templates: then the
// one read first is built again (an include too), until keeping is switched off.
TEST_F(TemplateFaults, KeptTemplatesAreBuiltAsFirstReadUntilKeepingStops) {
    // The part calls its root "x" while the includer calls the same node "p". The lookup below
    // uses "p", so the includer's name has to win.
    write("screens/part", R"({ "name": "x", "size": [1, 1] })");
    write("screens/t", R"({ "children": [ { "name": "p", "include": "screens/part" } ] })");
    plat::Resources res(dir);
    // Loads the template afresh on every call and holds `res` by reference, so each call follows
    // the keeping mode set at that moment. The size is copied out before the loaded tree goes
    // away.
    auto width = [&] { return plat::loadTemplate(res, "screens/t")->findChild("p")->size.x; };
    EXPECT_FLOAT_EQ(width(), 1);
    write("screens/part", R"({ "size": [2, 1] })");
    EXPECT_FLOAT_EQ(width(), 2) << "not keeping: the file as it is now";
    res.setKeepTemplates(true);
    // This load does more than check a value: it is the first one with keeping on, so it is what
    // gets kept. Without it, the removal below would leave nothing to build from.
    EXPECT_FLOAT_EQ(width(), 2);
    write("screens/part", R"({ "size": [3, 1] })");
    // Both files now disagree with what was kept: the part says 3 and the includer is gone.
    // Getting 2 again needs the kept copy of each of them.
    fs::remove(dir / "screens/t.json");
    EXPECT_FLOAT_EQ(width(), 2) << "kept: as first read, the file gone or changed";
    res.setKeepTemplates(false);
    EXPECT_THROW(width(), plat::TemplateError) << "kept no more: the file is gone";
}

// A dialog frame as the packaged one is built: a blocking backdrop, a panel whose content goes
// under its close button, a styled header, and a close button whose handler the includer names.
constexpr const char* kFrame = R"({
  "size": [720, 1280], "blocks": true, "picture": { "src": "ui/box", "color": "#000000B4" },
  "children": [
    { "name": "panel", "size": [600, 520], "picture": "ui/box", "addBefore": "btn_close", "children": [
        { "name": "header", "pos": [0, 230], "size": [600, 96],
          "label": { "text": "标题", "size": 34, "bold": true, "color": "#FFE8A3FF", "outline": "#00000080" } },
        { "name": "btn_close", "pos": [276, 236], "size": [72, 72], "button": { "down": "ui/box", "sound": "" } }
    ]}
  ]})";

class TemplateOverrides : public TemplateFaults {
protected:
    void SetUp() override {
        // Must come first: it sets `dir` and makes the folders that write() puts the frame into.
        TemplateFaults::SetUp();
        write("screens/parts/frame", kFrame);
    }
    // Lists the direct children in their stored order, so comparisons check where a node was
    // inserted as well as that it exists.
    std::vector<std::string> childNames(const plat::Node* n) {
        std::vector<std::string> out;
        for (auto& c : n->children()) out.push_back(c->name());
        return out;
    }
};

// The includer's own keys change the included root (its name, its components), while "override"
// paths start below that root. A bare string for "label" or "button" sets just the text or the
// handler, so the rest has to come from the frame.
TEST_F(TemplateOverrides, ChangeIncludedNodesByPathAndKeepEveryFieldTheyDoNotGive) {
    write("screens/t", R"({
      "include": "screens/parts/frame", "name": "dlg",
      "components": { "TplProbe": { "txt": "panel/header", "box": "panel/body" } },
      "override": {
        "panel": { "size": [620, 720], "picture": { "color": "#FF0000FF" },
                   "children": [ { "name": "body" },
                                 { "name": "btn_ok", "button": { "handler": "TplProbe.btnTap", "arg": 1 } } ] },
        "panel/header": { "pos": [0, 330], "label": "升职" },
        "panel/btn_close": { "pos": [286, 336], "button": "TplProbe.btnTap" }
      },
      "children": [ { "name": "footer" } ]
    })");
    plat::Resources res(dir);
    auto root = plat::loadTemplate(res, "screens/t");
    ASSERT_EQ(root->name(), "dlg");
    // Comes from "blocks" in the frame; the includer renames the root but must not lose it.
    EXPECT_TRUE(root->blocksInput);
    plat::Node* panel = root->find("panel");
    EXPECT_FLOAT_EQ(panel->size.x, 620);
    EXPECT_FLOAT_EQ(panel->size.y, 720);
    EXPECT_EQ(panel->get<plat::Picture>()->asset.path, "ui/box") << "a picture override keeps the source";
    EXPECT_EQ(panel->get<plat::Picture>()->color, (plat::Color{255, 0, 0, 255}));

    auto* header = root->find("panel/header")->get<plat::Label>();
    EXPECT_FLOAT_EQ(header->node()->pos.y, 330);
    EXPECT_EQ(header->text(), "升职");
    EXPECT_EQ(header->fontSize(), 34) << "a label override keeps what it does not name";
    EXPECT_TRUE(header->bold);
    // Colours are written as red, green, blue, alpha in hex pairs: "#FFE8A3FF" gives FF, E8, A3
    // and full alpha, and the outline "#00000080" is black at alpha 0x80.
    EXPECT_EQ(header->color(), (plat::Color{0xFF, 0xE8, 0xA3, 0xFF}));
    EXPECT_EQ(header->outline, (plat::Color{0, 0, 0, 0x80}));

    auto* close = root->find("panel/btn_close")->get<plat::Button>();
    EXPECT_FLOAT_EQ(close->node()->pos.x, 286);
    EXPECT_EQ(close->handlerName, "TplProbe.btnTap");
    EXPECT_EQ(close->downFace.path, "ui/box") << "a button override keeps the included face";

    // Content goes into the panel under the close button; the includer's own children go to the root.
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"header", "body", "btn_ok", "btn_close"}));
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"panel", "footer"}));

    auto* probe = root->get<TplProbe>();
    EXPECT_EQ(probe->txt, header);
    EXPECT_EQ(probe->box, root->find("panel/body")) << "a reference reaches content added by an override";
    // Neither button holds the probe itself; it sits on the root, and the handler is found through
    // the class name. The close button has no "arg" and records 0, then btn_ok records 1, hence
    // {0, 1}.
    close->press();
    root->find("panel/btn_ok")->get<plat::Button>()->press();
    EXPECT_EQ(probe->taps, (std::vector<int>{0, 1}));
}

TEST_F(TemplateOverrides, ReachThroughEveryLevelOfIncludes) {
    // frame <- notice (adds content, names a title) <- t (sets handlers) <- outer (a child include).
    write("screens/parts/notice", R"({
      "include": "screens/parts/frame",
      "override": {
        "panel": { "children": [
            { "name": "txt_info", "label": { "text": "敬请期待", "size": 30, "color": "#F4F1FFFF" } },
            { "name": "btn_ok", "button": { "down": "ui/box" } } ] },
        "panel/header": { "label": "通知" }
      }
    })");
    // The paths here reach nodes that the notice added to the frame, so an override has to see the
    // included template with that template's own overrides already applied.
    write("screens/t", R"({
      "include": "screens/parts/notice",
      "components": { "TplProbe": { "txt": "panel/txt_info", "box": "panel" } },
      "override": {
        "panel/txt_info": { "label": { "text": "装修中" } },
        "panel/btn_ok": { "button": { "handler": "TplProbe.btnTap", "arg": 2 } },
        "panel/btn_close": { "button": "TplProbe.btnTap" }
      }
    })");
    // One reference is written with a leading slash and the other without; both have to end up
    // inside child "a".
    write("screens/outer", R"({
      "components": { "TplProbe": { "txt": "/a/panel/header", "box": "a/panel/btn_ok" } },
      "children": [ { "include": "screens/t", "name": "a", "override": { "panel/header": { "label": "最外层" } } } ]
    })");
    plat::Resources res(dir);
    auto outer = plat::loadTemplate(res, "screens/outer");
    plat::Node* a = outer->find("a");
    ASSERT_NE(a, nullptr);
    // The notice's content still lands before btn_close: the "addBefore" given by the innermost
    // frame holds for children added further out.
    EXPECT_EQ(childNames(a->find("panel")), (std::vector<std::string>{"header", "txt_info", "btn_ok", "btn_close"}));
    auto* header = a->find("panel/header")->get<plat::Label>();
    // The title is set by the frame, then the notice, then this outermost file. The last one wins,
    // while the size of 34 given only in the frame survives all of them.
    EXPECT_EQ(header->text(), "最外层");
    EXPECT_EQ(header->fontSize(), 34);
    auto* info = a->find("panel/txt_info")->get<plat::Label>();
    EXPECT_EQ(info->text(), "装修中");
    EXPECT_EQ(info->fontSize(), 30);
    auto* ok = a->find("panel/btn_ok")->get<plat::Button>();
    EXPECT_EQ(ok->handlerName, "TplProbe.btnTap");
    EXPECT_EQ(ok->downFace.path, "ui/box");
    EXPECT_EQ(a->get<TplProbe>()->txt, info);
    EXPECT_EQ(outer->get<TplProbe>()->txt, header);
    EXPECT_EQ(outer->get<TplProbe>()->box, ok->node());
    // Both "a" and the outer root carry a TplProbe, so this press shows which one receives it.
    ok->press();
    EXPECT_EQ(a->get<TplProbe>()->taps, (std::vector<int>{2})) << "the nearest carrier of the class handles it";
}

// The includer names the same component again but gives only "count". The two references must keep
// what the part bound, with "lab" and "." resolved from the part's own root, which is now called
// i0.
TEST_F(TemplateOverrides, AReferenceSetInThePartCountsAsSetForTheIncluder) {
    write("screens/parts/item", R"({
      "components": { "TplProbe": { "txt": "lab", "box": "." } },
      "children": [ { "name": "lab", "label": "发型" } ]
    })");
    write("screens/t", R"({
      "children": [ { "include": "screens/parts/item", "name": "i0", "components": { "TplProbe": { "count": 3 } } } ]
    })");
    plat::Resources res(dir);
    auto root = plat::loadTemplate(res, "screens/t");
    auto* probe = root->find("i0")->get<TplProbe>();
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->txt, root->find("i0/lab")->get<plat::Label>());
    EXPECT_EQ(probe->box, root->find("i0"));
}

TEST_F(TemplateOverrides, FaultsNameTheFileTheNodeAndThePath) {
    struct Case { const char* json; const char* mustContain; };
    // Besides misspelt names, the rows fix the limits of a path: "..", "." and an empty path reach
    // no node, so an override cannot touch the included root or anything outside it. Changing a
    // node below one that another override removes is an error too, not silently dropped.
    const Case cases[] = {
        {R"({"include":"screens/parts/frame","override":{"panel/hedaer":{"pos":[0,1]}}})",
         "screens/t.json: node 't': override 'panel/hedaer': no node 'panel/hedaer' in the included template 'screens/parts/frame'"},
        {R"({"children":[{"name":"c","include":"screens/parts/frame","override":{"panel/x":{}}}]})",
         "screens/t.json: node 't/c': override 'panel/x': no node 'panel/x'"},
        {R"({"children":[{"name":"c","include":"screens/parts/frame","override":{"../c":{}}}]})",
         "override '../c': no node '../c'"},
        {R"({"include":"screens/parts/frame","override":{".":{}}})", "override '.': no node '.'"},
        {R"({"include":"screens/parts/frame","override":{"":{}}})", "override '': no node ''"},
        {R"({"override":{"panel":{}}})", "'override' changes an included template; this node includes none"},
        {R"({"include":"screens/parts/frame","override":{"panel":{"name":"p"}}})", "an override cannot change 'name'"},
        {R"({"include":"screens/parts/frame","override":{"panel":{"include":"screens/parts/frame"}}})",
         "an override cannot change 'include'"},
        {R"({"include":"screens/parts/frame","override":{"panel":null,"panel/header":{}}})",
         "override 'panel/header' changes a node that override 'panel' removes"},
        {R"({"include":"screens/parts/frame","override":{"panel":3}})",
         "override 'panel' must be an object of node keys, or null to remove the node"},
        {R"({"include":"screens/parts/frame","override":{"panel/header":{"label":{"sise":3}}}})",
         "screens/t.json: node 't/panel/header': component Label has no field 'sise'"},
        {R"({"include":"screens/parts/frame","override":{"panel":{"addBefore":"nothing"}}})",
         "node 't/panel': 'addBefore': no child 'nothing'"},
        {R"({"include":"screens/parts/frame","override":{"panel/btn_close":{"button":"TplProbe.nope"}}})",
         "node 't/panel/btn_close': button handler 'TplProbe.nope': class has no handler 'nope'"},
    };
    for (const auto& c : cases) {
        std::string err = loadError(c.json);
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << c.json << "\n  gave: " << err;
        // Several of these faults concern nodes that the frame defines, yet the message must blame
        // screens/t.json, the file where the wrong override is written.
        EXPECT_EQ(err.rfind("screens/t.json", 0), 0u) << err;
    }
}

TEST_F(TemplateOverrides, TheSceneKeepsNoButtonWithoutAHandler) {
    struct Case { const char* json; const char* error; };  // error: empty when the scene loads
    // Row order matters: the checks after the loop look at the scene left by the last row, so the
    // row that removes btn_close and adds "body" has to stay last.
    const Case cases[] = {
        {R"({"include":"screens/parts/frame"})",
         "screens/t.json: node 't/panel/btn_close': the button from screens/parts/frame.json has no handler"},
        {R"({"include":"screens/parts/frame","override":{"panel/btn_close":{"button":"TplProbe.btnTap"}}})", ""},
        {R"({"include":"screens/parts/frame","override":{"panel/btn_close":null,"panel":{"children":[{"name":"body"}]}}})", ""},
    };
    for (const auto& c : cases) {
        write("screens/t", c.json);
        // Clears the scene of the previous row, so the lookup after the loop finds only what the
        // last row built.
        plat::engine().resetScene();
        EXPECT_EQ(errorOf([](plat::Resources& res) { plat::loadTemplate(res, "screens/t"); }), "")
            << "a single template may leave a handler to its includer: " << c.json;
        std::string err = errorOf([](plat::Resources& res) { plat::loadScene(res, "screens/t"); });
        // A non-empty `error` means the scene must be refused with that text. The EXPECT macros
        // guard against a dangling else, so the else below pairs with this if.
        if (*c.error) EXPECT_NE(err.find(c.error), std::string::npos) << c.json << "\n  gave: " << err;
        else EXPECT_EQ(err, "") << c.json;
    }
    // Content still goes into the panel when the child it went before is gone.
    plat::Node* panel = plat::engine().root().find("t/panel");
    // The panel belongs to the scene of the last row. The frame's "addBefore" names btn_close,
    // which that row removes, so "body" is simply added at the end, after the header.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(childNames(panel), (std::vector<std::string>{"header", "body"}));
}

// A window's start: the first frame is built of the parts marked "first", every other included
// sibling waits behind a hidden stand-in in its place, values are set but no reference; each part
// built later stays hidden until the scene is whole; finish() makes the very scene a whole load makes.
TEST_F(TemplateOverrides, AStagedSceneBuildsTheFirstPartsThenTheRestInPlace) {
    // Includes without a "name" are called after their file, which gives the children a, b and c
    // below. The probe refers into b, built at once, and into c, built last, so binding has to
    // wait for every part.
    write("screens/a", R"({"children":[{"name":"txt","label":"A"}]})");
    write("screens/b", R"({"picture":"ui/box","children":[{"name":"txt","label":"B"}]})");
    write("screens/c", R"({"children":[{"name":"inner"}]})");
    write("screens/s", R"({"components":{"TplProbe":{"count":3,"txt":"Canvas/b/txt","box":"Canvas/c/inner"}},
      "children":[{"name":"Canvas","children":[
        {"include":"screens/a"}, {"include":"screens/b","first":true}, {"include":"screens/c"}, {"name":"plain"}]}]})");
    plat::Resources res(dir);
    plat::engine().resetScene();
    plat::StagedScene staged(res, "screens/s");
    plat::Node* canvas = staged.root()->findChild("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(childNames(canvas), (std::vector<std::string>{"a", "b", "c", "plain"}));
    EXPECT_FALSE(canvas->findChild("a")->shownSelf());
    EXPECT_TRUE(canvas->findChild("a")->children().empty());
    // This pointer is used again after finish(), so the later steps must leave a part that is
    // already built as the same node.
    plat::Node* b = canvas->findChild("b");
    ASSERT_NE(b->get<plat::Picture>(), nullptr);
    EXPECT_FALSE(b->get<plat::Picture>()->asset.empty()) << "what the first frame draws has its values";
    EXPECT_EQ(b->find("txt")->get<plat::Label>()->text(), "B");
    auto* probe = staged.root()->get<TplProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->txt, nullptr) << "no reference is bound before finish()";

    // Two parts are waiting, a and c. Each call builds one and returns true, in sibling order as
    // the check on "a" shows; the third finds nothing left and returns false.
    EXPECT_TRUE(staged.step());
    EXPECT_EQ(childNames(canvas), (std::vector<std::string>{"a", "b", "c", "plain"}));
    EXPECT_EQ(canvas->findChild("a")->children().size(), 1u);
    EXPECT_FALSE(canvas->findChild("a")->shownSelf()) << "a part built later is not drawn before the scene is whole";
    EXPECT_TRUE(staged.step());
    EXPECT_FALSE(staged.step());
    // With no parts left to build, finish() still has work to do: it binds the references and
    // shows the parts that were kept hidden.
    EXPECT_EQ(staged.finish(), staged.root());
    EXPECT_EQ(childNames(canvas), (std::vector<std::string>{"a", "b", "c", "plain"}));
    for (auto& screen : canvas->children()) EXPECT_TRUE(screen->shownSelf()) << screen->name();
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->txt, b->find("txt")->get<plat::Label>());
    EXPECT_EQ(probe->box, canvas->find("c/inner"));

    // finish() alone builds what is left; a broken part left for later throws from the step that
    // builds it, naming its file.
    plat::engine().resetScene();
    // Starts over on an empty scene; canvas, b and probe belong to the first one and are not used
    // past the reset.
    plat::StagedScene rest(res, "screens/s");
    rest.finish();
    EXPECT_EQ(rest.root()->get<TplProbe>()->count, 3);
    write("screens/c", R"({"children":[{"name":"inner","colour":1}]})");
    res.clearPrefabs();
    plat::engine().resetScene();
    // Staging runs on the new Resources that errorOf makes, not on `res`, so the rewritten part is
    // read from its file.
    std::string err = errorOf([](plat::Resources& r) {
        plat::StagedScene broken(r, "screens/s");
        while (broken.step()) {
        }
    });
    // The message blames the part's own file, not screens/s.json. The path ends in 'node' where
    // the template says "inner", so the bad key is reported under a default name, not the one the
    // child asks for.
    EXPECT_NE(err.find("screens/c.json: node 'c/node': unknown key 'colour'"), std::string::npos) << err;
}

}  // namespace
