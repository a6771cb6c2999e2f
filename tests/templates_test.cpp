// Every packaged template loads, and the loader names the file and the node of every fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Template.h"

namespace {

namespace fs = std::filesystem;

TEST(Templates, EveryPackagedTemplateLoads) {
    plat::engine().resetScene();
    plat::Resources res(QUEN_ASSETS_DIR);
    int loaded = 0;
    for (auto& e : fs::recursive_directory_iterator(fs::path(QUEN_ASSETS_DIR) / "screens")) {
        if (e.path().extension() != ".json") continue;
        std::string rel = fs::relative(e.path(), QUEN_ASSETS_DIR).replace_extension().string();
        EXPECT_NO_THROW({
            try {
                plat::loadTemplate(res, rel, &plat::engine().root());
            } catch (const std::exception& ex) {
                ADD_FAILURE() << ex.what();
                throw;
            }
        }) << rel;
        ++loaded;
    }
    EXPECT_GT(loaded, 20);
    res.clearPrefabs();
    plat::engine().resetScene();
}

class TemplateFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs of the same case out of each other's folders.
        dir = fs::temp_directory_path() / ("quen_tpl_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "screens");
        fs::create_directories(dir / "img/ui");
        std::ofstream(dir / "img/ui/box.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"></svg>";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string loadError(const std::string& json) {
        std::ofstream(dir / "screens/t.json") << json;
        plat::Resources res(dir);
        try {
            plat::loadTemplate(res, "screens/t");
        } catch (const plat::TemplateError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

TEST_F(TemplateFaults, NameTheFileTheNodeAndWhatIsWrong) {
    struct Case { const char* json; const char* mustContain; };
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
    };
    for (const auto& c : cases) {
        std::string err = loadError(c.json);
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << c.json << "\n  gave: " << err;
        bool namesFile = std::string(c.mustContain).find("not valid JSON") == std::string::npos &&
                         std::string(c.mustContain).find("missing template") == std::string::npos;
        if (namesFile) {
            EXPECT_EQ(err.rfind("screens/t.json", 0), 0u) << err;
        }
    }
}

TEST_F(TemplateFaults, CommentsAndNaturalSizesAreRead) {
    std::ofstream(dir / "screens/t.json") << R"(// a comment
    { "children": [ { "name": "p", "picture": {"src": "ui/box", "native": true} } ] })";
    plat::Resources res(dir);
    auto n = plat::loadTemplate(res, "screens/t");
    EXPECT_FLOAT_EQ(n->findChild("p")->size.x, 10);
    EXPECT_FLOAT_EQ(n->findChild("p")->size.y, 20);
}

}  // namespace
