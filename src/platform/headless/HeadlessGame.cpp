/*
 * Runs the game in-process: fills the engine's services with objects this class owns, loads the
 * scene, then steps frames on request. The services hold raw pointers to those objects, so a start
 * drops the old scene before replacing the store, host and audio, and the destructor empties the
 * services before the members go. Frames and taps act on the one shared engine, so starting a
 * second instance takes it over from the first.
 */
#include "platform/headless/HeadlessGame.h"

#include <cmath>
#include <stdexcept>

#include "platform/Automation.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace plat {

HeadlessGame::HeadlessGame(std::filesystem::path assets, std::filesystem::path folder, uint64_t startSeed,
                           LocalDate day, AdsMode mode)
    : dataDir(std::move(folder)), today(day), ads(mode), seed(startSeed),
      resources(std::make_unique<Resources>(std::move(assets))), random(startSeed) {}

HeadlessGame::~HeadlessGame() { stop(); }

void HeadlessGame::start() {
    if (!resources) throw std::logic_error("HeadlessGame: no resources to start on");
    auto& e = engine();
    e.resetScene();
    // The last start's store is closed before the folder is read again, as a program that ends
    // before the next one starts.
    e.services.prefs = nullptr;
    prefs.reset();
    prefs = std::make_unique<PrefStore>(dataDir);
    prefs->setWriteBehind(writeBehind);
    host = std::make_unique<ScriptedHost>(ads);
    audio = std::make_unique<RecordingAudio>();
    if (reseedEachStart) random.reseed(seed);
    auto& sv = e.services;
    // Wipes what an earlier start left, so every service must be set after this line.
    sv = Services{};
    sv.prefs = prefs.get();
    sv.random = &random;
    sv.resources = resources.get();
    sv.audio = audio.get();
    sv.host = host.get();
    sv.today = today;
    sv.quit = [this] {
        ++quits;
        engine().requestQuit();
    };
    sv.log = [this](const std::string& line) { logLines.push_back(line); };
    resources->clearPrefabs();
    scene = loadScene(*resources, scenePath);
    if (beforeFirstFrame) beforeFirstFrame();
    frame();
}

void HeadlessGame::restart() {
    if (prefs) {
        prefs->save();
        // With write-behind on, the file must be written here, before start reads the folder
        // again.
        prefs->flush();
    }
    start();
}

void HeadlessGame::stop() {
    engine().resetScene();
    services() = Services{};
    scene = nullptr;
    if (resources) resources->clearPrefabs();
}

void HeadlessGame::frame(float dt) { engine().frame(dt); }

void HeadlessGame::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 (from 0.6) and 0.008 s gives
// none.
void HeadlessGame::wait(float seconds) { frames(int(std::lround(seconds * 60.0))); }

std::vector<Button*> HeadlessGame::reachable(const std::string& handler, std::optional<int> arg) {
    return engine().reachableButtons(handler, arg);
}

bool HeadlessGame::press(const std::string& handler, std::optional<int> arg) {
    auto found = reachable(handler, arg);
    if (found.size() != 1) return false;
    found[0]->press();
    return true;
}

bool HeadlessGame::tap(const std::string& ref) {
    std::string err;
    Node* n = resolveRef(scene, ref, err);
    auto* b = n ? n->get<Button>() : nullptr;
    // A button found implies a node, so testing b first also guards n.
    if (!b || !n->shownInTree() || !b->pressable || engine().isBlocked(b)) return false;
    b->press();
    return true;
}

// The store outlives stop, so it can still be dumped then; before the first start the result is an
// empty object.
std::string HeadlessGame::dump() const { return prefs ? prefs->dumpJson() : std::string("{}"); }

}  // namespace plat
