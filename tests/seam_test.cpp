// Where the engine seam meets work that outlives a call: clearing children by tag, components that
// appear in the middle of a frame, copies that must not call their original's listeners, and text
// requests that answer frames later to an owner that may be gone, from files that must stay inside
// the asset folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"
#include "Sp/ParEfx.h"
#include "platform/Anim.h"
#include "platform/DesktopHost.h"
#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

namespace {

namespace fs = std::filesystem;
using plat::Engine;
using plat::Node;

// Runs what a test hands it at each point of its life; every hook at most once.
class Hooks : public plat::Component {
    QUEN_COMPONENT(Hooks)
public:
    void start() override { once(onStart); }
    void fixedTick(float) override { once(onTick); }
    void onDestroy() override { once(onGone); }
    // An empty function means there is nothing to do at that point, so a test sets just the hook
    // it needs.
    std::function<void(Node&)> onStart, onTick, onGone;

private:
    // The hook is moved out of its member before it runs. The next tick then finds it empty, and a
    // hook that re-enters the engine cannot fire itself again. The local copy also keeps the
    // captured values alive until the call returns.
    void once(std::function<void(Node&)>& hook) {
        if (auto h = std::exchange(hook, nullptr)) h(*node());
    }
};

// Writes what the engine calls on it, in order.
class Probe : public plat::Component {
    QUEN_COMPONENT(Probe)
public:
    void start() override { log->push_back("start"); }
    void fixedTick(float) override { log->push_back("tick"); }
    void update(float) override { log->push_back("update"); }
    // Owned by the test and written through without a null check, so it must be set before the
    // engine first calls the probe. The tests set it in the same statement as add<Probe>().
    std::vector<std::string>* log = nullptr;
};

// A component with a button handler, to see which instance a cloned button calls.
class Target : public plat::Component {
    QUEN_COMPONENT(Target)
public:
    // The handler captures this, so whichever instance registered it counts the hit in its own
    // field. That is how the clone test tells the two targets apart.
    void reflect(plat::Reflector& r) override { r.handler("hit", [this](int) { ++hits; }); }
    int hits = 0;
};

class SeamTest : public quen_test::EngineFixture {
protected:
    // Steps the engine n times by a fixed dt, so elapsed time is exact: frames(30) is half a
    // second, while frames(10, 0.04f) is 0.4 s.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine().frame(dt);
    }
    // Keeps the children's order, so a comparison with a list checks both who is left and in which
    // sequence.
    static std::vector<std::string> names(const Node* n) {
        std::vector<std::string> out;
        for (auto& c : n->children()) out.push_back(c->name());
        return out;
    }
};

// ---------------------------------------------------------------- destroy by tag

TEST_F(SeamTest, DestroyingByTagTakesOnlyTheTaggedChildrenEvenWhenTheirOnDestroyChangesTheList) {
    // The children are built in the order shot1, number, deep, shot2, shot3, hud. The pass
    // therefore reaches shot2, whose hook edits the same list, while shot3 is still ahead of it.
    constexpr int kShot = 7;
    Node* layer = child("battle_layer");
    auto tagged = [&](const std::string& name, int tag) {
        Node* n = child(name, layer);
        n->tag = tag;
        return n;
    };
    tagged("shot1", kShot);
    Node* number = tagged("number", 0);
    Node* inner = child("inner", tagged("deep", kShot));  // goes with its tagged parent
    tagged("shot2", kShot);
    Node* shot3 = tagged("shot3", kShot);
    tagged("hud", 0);
    // It carries the wanted tag one level too low, so a search through the whole subtree instead
    // of the direct children would fail the check further down.
    child("grandchild_shot", number)->tag = kShot;  // not a direct child: kept
    // shot2 takes shot3 with it and leaves a new shot behind; destroying shot3 again is harmless.
    layer->findChild("shot2")->add<Hooks>()->onGone = [&](Node&) {
        shot3->destroy();
        child("late_shot", layer)->tag = kShot;
    };

    // late_shot has the tag too, but it is added while this call runs. It must survive, which
    // means the call works on the children present when it began.
    layer->destroyChildrenWithTag(kShot);
    // Checked before any frame runs: destroyed children must leave the list at once, not when
    // their memory is released.
    EXPECT_EQ(names(layer), (std::vector<std::string>{"number", "hud", "late_shot"}));
    EXPECT_NE(number->findChild("grandchild_shot"), nullptr);
    // This pointer can be read only before the next frame, because the end of that frame frees the
    // destroyed nodes.
    EXPECT_TRUE(inner->destroyed());
    frames(1);  // the destroyed ones are freed at the end of the frame
    EXPECT_EQ(names(layer), (std::vector<std::string>{"number", "hud", "late_shot"}));
}

// ---------------------------------------------------------------- start before update

TEST_F(SeamTest, AComponentMadeOrShownInTheMiddleOfAFrameStartsBeforeItsFirstTickOrUpdate) {
    // Each case arranges a probe that becomes active by a different route inside a frame. The
    // checks after the loop's frames are the same for all of them.
    struct Case {
        const char* how;
        std::function<void(std::vector<std::string>&)> arrange;
    };
    auto addProbe = [](Node& n, std::vector<std::string>& log) { n.add<Probe>()->log = &log; };
    // The node is hidden before any frame has run, so its probe is expected to have written
    // nothing until something shows it again.
    auto hiddenProbe = [&](std::vector<std::string>& log) {
        Node* n = child("probe");
        addProbe(*n, log);
        n->hide();
        return n;
    };
    const Case cases[] = {
        {"made by a fixed tick",
         [&](auto& log) {
             // The hook runs after arrange has returned. Capturing log by reference still works,
             // because it refers to the loop's own vector, which lives until the checks are done.
             child("spawner")->add<Hooks>()->onTick = [&](Node& n) { addProbe(*child("probe", &n), log); };
         }},
        {"shown by a fixed tick",
         [&](auto& log) {
             Node* p = hiddenProbe(log);
             child("shower")->add<Hooks>()->onTick = [p](Node&) { p->show(); };
         }},
        {"made by a tween callback",
         [&](auto& log) {
             Node* mover = child("mover");
             // A tween of 0.05 s at 0.04 s a frame ends during the second frame, leaving later
             // frames for the probe to tick and update. mover is captured by value because it is a
             // local of the arranging lambda, gone by the time the callback runs.
             engine().tweens().moveLocal(mover, {10, 0, 0}, 0.05f)->onComplete([&, mover] {
                 addProbe(*child("probe", mover), log);
             });
         }},
        {"shown by a tween callback",
         [&](auto& log) {
             Node* p = hiddenProbe(log);
             engine().tweens().moveLocal(child("mover"), {10, 0, 0}, 0.05f)->onComplete([p] { p->show(); });
         }},
        {"made by another component's start",
         [&](auto& log) {
             // The new component appears while the engine is already starting others, so its own
             // start has to be picked up before the tick or update that follows.
             child("starter")->add<Hooks>()->onStart = [&](Node& n) { addProbe(*child("probe", &n), log); };
         }},
    };
    for (const auto& c : cases) {
        // Removes the nodes and hooks of the previous case, so that only the current probe writes
        // to the fresh log.
        engine().resetScene();
        std::vector<std::string> log;
        c.arrange(log);
        frames(10, 0.04f);  // two ticks a frame
        ASSERT_FALSE(log.empty()) << c.how;
        // With "start" in first place, neither a tick nor an update can have come before it. The
        // count rules out a second start, and the two searches after it make sure the probe really
        // ran, so the order was truly tested.
        EXPECT_EQ(log.front(), "start") << c.how;
        EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 1) << c.how;
        EXPECT_NE(std::find(log.begin(), log.end(), "tick"), log.end()) << c.how;
        EXPECT_NE(std::find(log.begin(), log.end(), "update"), log.end()) << c.how;
    }
}

// ---------------------------------------------------------------- clones and listeners

TEST_F(SeamTest, ACopyNeverCallsTheListenersBoundToItsOriginal) {
    // bindOriginal sets a listener that counts, then the node is cloned, and fireCopy triggers the
    // event on the clone alone. Any count above zero means the clone carried the original's
    // listener along.
    struct Case {
        const char* component;
        std::function<void(Node&, int& originalCalls)> bindOriginal;
        std::function<void(Node&)> fireCopy;
    };
    const Case cases[] = {
        {"SkeletonAnim",
         [](Node& n, int& calls) {
             auto* a = n.add<plat::SkeletonAnim>();
             a->duration = 0.1f;
             a->setListener([&calls](const std::string&) { ++calls; });
         },
         [](Node& n) { n.get<plat::SkeletonAnim>()->play("hit"); }},
        {"ParticleBurst",
         [](Node& n, int& calls) {
             auto* b = n.add<plat::ParticleBurst>();
             b->duration = 0.1f;
             b->setStoppedListener([&calls] { ++calls; });
         },
         [](Node& n) { n.get<plat::ParticleBurst>()->play(); }},
        {"ParEfx",
         [](Node& n, int& calls) {
             n.add<plat::ParticleBurst>()->duration = 0.1f;
             // The callback belongs to ParEfx, but the event comes from the burst on the same
             // node. Playing the copy's burst therefore tests whether the link between the two
             // components was copied with the callback in it.
             n.add<Quen::ParEfx>()->init([&calls] { ++calls; });
         },
         [](Node& n) { n.get<plat::ParticleBurst>()->play(); }},
        {"Button",
         [](Node& n, int& calls) {
             n.size = {100, 100};
             n.add<plat::Button>()->onPress = [&calls](int) { ++calls; };
         },
         [](Node& n) { n.get<plat::Button>()->press(); }},
        {"HostOverlay",
         [](Node& n, int& calls) {
             auto* ov = n.add<plat::HostOverlay>();
             ov->onClose = [&calls] { ++calls; };
             // Closing and being destroyed are separate callbacks. Both raise the same counter,
             // and fireCopy sets off both, so a leak of either one shows.
             ov->onGone = [&calls] { ++calls; };
         },
         [](Node& n) {
             n.get<plat::HostOverlay>()->btnClose();
             n.destroy();
         }},
    };
    for (const auto& c : cases) {
        engine().resetScene();
        int originalCalls = 0;
        Node* original = child("original");
        c.bindOriginal(*original, originalCalls);
        // The clone is made after the listener is bound, otherwise there would be nothing to leak.
        // It joins the tree so that the frames below reach it.
        Node* copy = engine().root().addChild(original->clone());
        c.fireCopy(*copy);
        // Half a second at the default step, five times the 0.1 s durations above, so an ending
        // that wrongly called the original would have happened by now.
        frames(30);
        EXPECT_EQ(originalCalls, 0) << c.component;
        engine().resetScene();  // the original's onGone may run now: its counter is still alive
    }
}

// Each animation is played in turn and both counters are read after each. The second half shows
// that cloning left the original's own listener in place, and that the copy does not answer for
// it.
TEST_F(SeamTest, AClonedAnimationFiresOnlyItsOwnListener) {
    Node* original = child("head");
    auto* anim = original->add<plat::SkeletonAnim>();
    anim->duration = 0.1f;
    int originalCompletes = 0, copyCompletes = 0;
    anim->setListener([&](const std::string&) { ++originalCompletes; });
    Node* copy = engine().root().addChild(original->clone());
    copy->get<plat::SkeletonAnim>()->setListener([&](const std::string&) { ++copyCompletes; });

    copy->get<plat::SkeletonAnim>()->play("talk");
    // Twenty frames are a third of a second, enough for the 0.1 s animation to complete once.
    frames(20);
    EXPECT_EQ(copyCompletes, 1);
    EXPECT_EQ(originalCompletes, 0);
    anim->play("talk");
    frames(20);
    EXPECT_EQ(copyCompletes, 1);
    EXPECT_EQ(originalCompletes, 1);
}

// The whole row is cloned, so the copy holds its own Target beside its own button. The button
// names its handler by text, and that name has to lead to the Target in the copied row.
TEST_F(SeamTest, AClonedButtonCallsTheHandlerOfItsOwnCopy) {
    Node* row = child("row");
    auto* target = row->add<Target>();
    Node* btn = child("btn_add", row);
    btn->add<plat::Button>()->handlerName = "Target.hit";
    Node* copy = engine().root().addChild(row->clone());

    copy->findChild("btn_add")->get<plat::Button>()->press();
    // Read without running a frame: the press must reach the handler directly.
    EXPECT_EQ(copy->get<Target>()->hits, 1);
    EXPECT_EQ(target->hits, 0);
}

// ---------------------------------------------------------------- text requests

class TextRequests : public SeamTest {
protected:
    // <dir>/assets holds the game's files; beside it a sibling folder and a secret that must stay
    // out of reach, and inside it a link that points at the secret.
    void SetUp() override {
        SeamTest::SetUp();
        // The process id keeps test programs running side by side apart, and the counter does so
        // for the tests within one process. Clearing the folder first removes what an earlier run
        // with the same id may have left.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("quen_seam_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir_);
        write("assets/StreamingAssets/talk0.txt", "第一句");
        write("assets/StreamingAssets/talk1.txt", "第二句");
        write("assets/StreamingAssets/talk2.txt", "第三句");
        write("assets-evil/talk0.txt", "evil");
        write("secret.txt", "secret");
        fs::create_symlink(dir_ / "secret.txt", dir_ / "assets/link.txt");
        // Only the assets folder is handed over. The sibling folder and the secret exist on disk,
        // so a refusal of them cannot be mistaken for a missing file.
        resources_ = std::make_unique<plat::Resources>(dir_ / "assets");
    }
    // The engine side is torn down first and the files go last. resources_ is a member, so it
    // lives on until the fixture itself is destroyed.
    void TearDown() override {
        SeamTest::TearDown();
        fs::remove_all(dir_);
    }
    // Creates the missing folders above the file. Binary mode keeps the bytes as given, so answers
    // can be compared exactly.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    // Joins without resolving "..", so a path such as assets/../secret.txt reaches the request
    // with its dots still in it.
    std::string abs(const std::string& rel) const { return (dir_ / rel).string(); }

    struct Answer {
        bool ok = false;
        std::string text;
    };
    // Asks for `url` on behalf of `owner` and collects the answers it gets.
    plat::Resources::RequestId ask(const std::string& url, Node* owner, std::vector<Answer>& answers) {
        // answers is captured by reference and must outlive every frame in which the answer could
        // still come. The returned id is what cancelRequest takes.
        return resources_->requestText(url, owner, [&answers](bool ok, std::string text) {
            answers.push_back({ok, std::move(text)});
        });
    }

    fs::path dir_;
    std::unique_ptr<plat::Resources> resources_;
};

// Each address is asked for by an owner that stays alive, so every case must be answered exactly
// once. A refusal is an answer too: ok is false and the text is empty.
TEST_F(TextRequests, OnlyFilesInsideTheAssetFolderAreServed) {
    // Opening a FIFO for plain reading blocks until someone writes, and nobody does here, so a
    // reader that did not check the file type would hang the test.
    ASSERT_EQ(::mkfifo(abs("assets/StreamingAssets/pipe.txt").c_str(), 0644), 0);
    write("assets/StreamingAssets/huge.txt", "x");
    // Grows the file to one byte past the limit without writing its content, which keeps the test
    // quick.
    fs::resize_file(abs("assets/StreamingAssets/huge.txt"), plat::kMaxReadBytes + 1);
    struct Case { std::string url; const char* text; };  // text nullptr: refused
    const Case cases[] = {
        {"StreamingAssets/talk0.txt", "第一句"},
        {"StreamingAssets/../StreamingAssets/talk1.txt", "第二句"},
        {"file://StreamingAssets/talk0.txt", "第一句"},
        {"file://" + abs("assets/StreamingAssets/talk0.txt"), "第一句"},
        {"file://" + abs("assets/StreamingAssets/../StreamingAssets/talk2.txt"), "第三句"},
        {"file://" + abs("assets-evil/talk0.txt"), nullptr},  // a sibling sharing the name's start
        {"../assets-evil/talk0.txt", nullptr},
        {"../secret.txt", nullptr},
        {"StreamingAssets/../../secret.txt", nullptr},
        {"file://" + abs("secret.txt"), nullptr},
        {"file://" + abs("assets/../secret.txt"), nullptr},
        {abs("secret.txt"), nullptr},
        {"link.txt", nullptr},  // a link inside that points outside
        {"StreamingAssets/missing.txt", nullptr},
        {"StreamingAssets", nullptr},  // a folder is no file
        {"StreamingAssets/pipe.txt", nullptr},  // a FIFO: refused at once, never waited on
        {"StreamingAssets/huge.txt", nullptr},  // past the size limit
        {"file://" + abs("assets"), nullptr},
        {"", nullptr},
    };
    Node* owner = child("chat");
    for (const auto& c : cases) {
        std::vector<Answer> answers;
        ask(c.url, owner, answers);
        frames(2);
        ASSERT_EQ(answers.size(), 1u) << c.url;
        EXPECT_EQ(answers[0].ok, c.text != nullptr) << c.url;
        EXPECT_EQ(answers[0].text, c.text ? c.text : "") << c.url;
    }
}

// The case's action runs between the request and the first frame that could deliver it. Hiding the
// owner must not stop the answer; destroying it or its parent, or cancelling, must.
TEST_F(TextRequests, AnAnswerComesOnALaterFrameAndOnlyWhileItsOwnerIsThereAndItWasNotCancelled) {
    struct Case {
        const char* what;
        std::function<void(Node* owner, plat::Resources::RequestId)> meanwhile;
        bool answered;
    };
    const Case cases[] = {
        {"owner kept", [](Node*, auto) {}, true},
        {"owner hidden", [](Node* owner, auto) { owner->hide(); }, true},
        {"owner destroyed", [](Node* owner, auto) { owner->destroy(); }, false},
        {"owner's parent destroyed", [](Node* owner, auto) { owner->parent()->destroy(); }, false},
        {"owner destroyed and freed",
         [this](Node* owner, auto) {
             // Goes one step past the case above: after this frame the owner's memory is gone, so
             // delivery must not depend on reading the node.
             owner->destroy();
             frames(1);
         },
         false},
        {"cancelled", [this](Node*, auto id) { EXPECT_TRUE(resources_->cancelRequest(id)); }, false},
    };
    for (const auto& c : cases) {
        engine().resetScene();
        // The owner sits under a parent of its own, which the parent case can destroy without
        // touching the root.
        Node* owner = child("talk_row", child("chat"));
        std::vector<Answer> answers;
        auto id = ask("StreamingAssets/talk0.txt", owner, answers);
        EXPECT_NE(id, 0u);
        c.meanwhile(owner, id);
        EXPECT_TRUE(answers.empty()) << c.what << ": never at once";
        frames(3);
        EXPECT_EQ(answers.size(), c.answered ? 1u : 0u) << c.what;
        // Holds in every case, as the request was by then answered, dropped with its owner or
        // cancelled. A finished id must not stay cancellable.
        EXPECT_FALSE(resources_->cancelRequest(id)) << c.what << ": nothing left to cancel";
    }
}

// The node was never in the tree and destroy() is not called on it, so its deletion is the one
// sign that the owner is gone. A check of a destroyed flag would read freed memory.
TEST_F(TextRequests, AnOwnerThatIsFreedWithoutBeingDestroyedGetsNoAnswer) {
    auto detached = std::make_unique<Node>("loader");  // a copy never put in the tree
    std::vector<Answer> answers;
    ask("StreamingAssets/talk0.txt", detached.get(), answers);
    detached.reset();
    frames(3);
    EXPECT_TRUE(answers.empty());
}

TEST_F(TextRequests, ARequestWithNoOwnerIsAnsweredAndEachIdIsItsOwn) {
    std::vector<Answer> a, b;
    auto first = ask("StreamingAssets/talk0.txt", nullptr, a);
    auto second = ask("StreamingAssets/talk1.txt", nullptr, b);
    EXPECT_NE(first, second);
    EXPECT_TRUE(resources_->cancelRequest(second));
    // The first cancel used the id up, so repeating it reports false. The other request, made just
    // before, is still answered.
    EXPECT_FALSE(resources_->cancelRequest(second));
    frames(3);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].text, "第一句");
    EXPECT_TRUE(b.empty());
}

// Each request is made from inside the previous answer's callback, so new requests have to be
// accepted while answers are being handed out.
TEST_F(TextRequests, FilesReadOneAfterAnotherArriveInOrder) {
    Node* chat = child("chat");
    std::vector<std::string> got;
    // The function calls itself through this variable, which must therefore stay alive until the
    // last answer. i is captured by value in the callback because the call that held it has
    // returned by then.
    std::function<void(int)> next = [&](int i) {
        resources_->requestText("StreamingAssets/talk" + std::to_string(i) + ".txt", chat,
                                [&, i](bool ok, std::string text) {
                                    // A failed ASSERT leaves only this lambda. The chain then
                                    // stops, and the comparison at the end fails as well.
                                    ASSERT_TRUE(ok);
                                    got.push_back(std::move(text));
                                    // Runs through 0, 1 and 2: the answer for file 2 finds 2 + 1 <
                                    // 3 false and asks for nothing more.
                                    if (i + 1 < 3) next(i + 1);
                                });
    };
    next(0);
    frames(10);
    EXPECT_EQ(got, (std::vector<std::string>{"第一句", "第二句", "第三句"}));
}

}  // namespace
