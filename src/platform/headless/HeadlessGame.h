#pragma once
// The real game without a window: the scene built from the packaged templates on services that a
// caller can read and drive. A store in a folder given, a seeded random source, a scripted ads host,
// an audio backend that records, a fixed date. The tests' scene fixture, the balance simulator and
// the benchmarks all set the game up through this one class. Each of them adds only what is its own:
// the fixture its assertions, the simulator the player's clock and its script log, the benchmarks
// their timers.
//
// Its parts are open fields: a caller reads the host's and the audio's logs, delivers a video's
// result, hooks the store. Set the fields of the set-up (or use the constructor), then `start()`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/LocalDate.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/headless/ScriptedHost.h"

namespace plat {

class Button;
class Node;

class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60;

    // Nothing set: fill in `dataDir` and `resources` (and what else differs) before `start()`.
    HeadlessGame() = default;
    // The set-up in one call; the game is not started yet.
    HeadlessGame(std::filesystem::path assets, std::filesystem::path folder, uint64_t startSeed, LocalDate day,
                 AdsMode mode = AdsMode::Manual);
    // Stops the game (see `stop`); the data folder stays.
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts the game on the store in `dataDir`, as the program does: the scene of the last start is
    // gone, the store is read from the folder, a new host and audio, the services set, the scene
    // loaded, `beforeFirstFrame` run, then the first frame (tables read, start-up done). What is in
    // memory of the last start and not saved is lost, as at a kill.
    void start();
    // The same player quitting and coming back: the store is saved, then the game starts again on it.
    // The random source runs on, unless `reseedEachStart`.
    void restart();
    // Removes the scene, empties the services and forgets the templates read.
    void stop();

    // ---- time: frames of `dt`; frames of 1/60 s for `seconds` of unscaled time, whole frames
    // rounded as a script's `wait` rounds them.
    void frame(float dt = kFrame);
    void frames(int n);
    void wait(float seconds);

    // ---- a player's hand
    // Every button bound to `handler` (and `arg`, when given) that a player could tap now.
    static std::vector<Button*> reachable(const std::string& handler, std::optional<int> arg = std::nullopt);
    // Taps the one button that `reachable` finds, as a script's `press` does; false, tapping
    // nothing, when there is none or more than one.
    static bool press(const std::string& handler, std::optional<int> arg = std::nullopt);
    // Taps the button at a script REF (`ImgYaoHead[2]`) with a script's checks for `tap`: shown,
    // pressable, not blocked nor scrolled out. False, tapping nothing, otherwise.
    bool tap(const std::string& ref);

    // The whole store as one JSON object, as a script's `dump` prints it.
    std::string dump() const;

    // ---- the set-up, read at every start
    std::filesystem::path dataDir;
    LocalDate today{2024, 5, 20};
    AdsMode ads = AdsMode::Manual;
    uint64_t seed = 0;
    // When true every start begins the random stream at `seed` again (each start is a run of its own);
    // when false the stream runs on across restarts, as it does over a script's `restart`.
    bool reseedEachStart = false;
    // When true the store writes its file only at a restart (see PrefStore::setWriteBehind): for a
    // program that reads the store from memory and needs no durable step within a run.
    bool writeBehind = false;
    std::string scenePath = "screens/scene";
    std::unique_ptr<Resources> resources;
    // Runs in every start between building the scene and its first frame (a save hook on the new
    // store, a template's state to prepare).
    std::function<void()> beforeFirstFrame;

    // ---- what a start makes, open to the caller
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<RecordingAudio> audio;
    Random random{0};
    Node* scene = nullptr;
    int quits = 0;                      // the game's quit asked for (it also ends the engine's run)
    std::vector<std::string> logLines;  // every line the game logged
};

}  // namespace plat
