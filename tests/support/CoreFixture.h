#pragma once
// A started game core without screens: a fresh scene, a temporary data folder with its preference
// store, a seeded random source, a fixed date, and one node carrying CsvManager, ResManager and App
// (App's screen fields stay null, which start-up skips). SetUp reads the tables, which runs App::init
// as the real first frame does.
//
// CoreFixture reads the packaged tables; TinyTables reads the small table set under
// tests/data/tiny/data, whose round numbers make the formulas' results readable in a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "App/App.h"
#include "Manager/CsvManager.h"
#include "Manager/ResManager.h"
#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"

namespace quen_test {

class CoreFixture : public ::testing::Test {
protected:
    static constexpr uint64_t kSeed = 20240520;

    virtual std::filesystem::path assetRoot() const { return QUEN_ASSETS_DIR; }

    void SetUp() override {
        saved_ = plat::services();
        plat::Engine::get().resetScene();
        Quen::App::startupNotices.clear();

        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("quen_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);

        prefs_ = std::make_unique<plat::PrefStore>(dir_);
        random_ = std::make_unique<plat::Random>(kSeed);
        resources_ = std::make_unique<plat::Resources>(assetRoot());
        auto& sv = plat::services();
        sv.prefs = prefs_.get();
        sv.random = random_.get();
        sv.resources = resources_.get();
        sv.host = nullptr;
        sv.today = plat::LocalDate{2024, 5, 20};

        plat::Node* node = plat::makeChild(&plat::Engine::get().root(), "core");
        csv = node->add<Quen::CsvManager>();
        res = node->add<Quen::ResManager>();
        app = node->add<Quen::App>();
        setTableTexts();
        csv->ReadData();
    }

    void TearDown() override {
        plat::Engine::get().resetScene();
        Quen::App::startupNotices.clear();
        plat::services() = saved_;
        prefs_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The packaged text of every table, as the scene hands it over.
    void setTableTexts() {
        for (const auto& t : Quen::CsvManager::tableFields())
            csv->*t.text = resources_->text("data/" + std::string(t.stem) + ".csv");
    }

    // The next start of the game: the store is read back from disk and the first frame runs again
    // (tables, daily reset, loads, partner check). `beforeStart` may prepare the new store (a save hook).
    void restart(const std::function<void(plat::PrefStore&)>& beforeStart = {}) {
        prefs_ = std::make_unique<plat::PrefStore>(dir_);
        plat::services().prefs = prefs_.get();
        if (beforeStart) beforeStart(*prefs_);
        app->equipManager.reset();
        app->yaoManager.reset();
        app->partnerManager.reset();
        csv->ReadData();
    }

    // Empties the collections in memory (a new game's contents) without saving.
    void freshCollections() {
        app->equipManager->init();
        app->yaoManager->init();
        app->partnerManager->init();
    }

    plat::PrefStore& prefs() { return *prefs_; }
    std::string stored(const std::string& key) { return prefs_->getString(key, ""); }

    Quen::CsvManager* csv = nullptr;
    Quen::ResManager* res = nullptr;
    Quen::App* app = nullptr;

private:
    plat::Services saved_;
    std::filesystem::path dir_;
    std::unique_ptr<plat::PrefStore> prefs_;
    std::unique_ptr<plat::Random> random_;
    std::unique_ptr<plat::Resources> resources_;
};

class TinyTables : public CoreFixture {
protected:
    std::filesystem::path assetRoot() const override { return QUEN_TEST_DATA_DIR "/tiny"; }
};

}  // namespace quen_test
