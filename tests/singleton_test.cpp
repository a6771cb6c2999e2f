// One registered object per class: a second copy removes its own node and leaves the first.
#include <gtest/gtest.h>

#include "App/Singleton.h"
#include "platform/Engine.h"

namespace {

// Adds a throwaway component to hand-made nodes under the engine's root and checks what Instance
// and Exists report as copies come and go.
class Registry : public Quen::Singleton<Registry> {
    QUEN_COMPONENT(Registry)
};

class SingletonTest : public ::testing::Test {
protected:
    // The registration belongs to the class, not to a case, so a Registry left in the scene would
    // make the next case's first copy count as a second.
    void SetUp() override { plat::engine().resetScene(); }
    void TearDown() override { plat::engine().resetScene(); }
};

TEST_F(SingletonTest, ASecondCopyDestroysItsOwnNodeAndTheFirstStaysRegistered) {
    EXPECT_EQ(Registry::Instance(), nullptr);
    EXPECT_FALSE(Registry::Exists());
    plat::Node* first = plat::makeChild(&plat::engine().root(), "first");
    auto* a = first->add<Registry>();
    plat::Node* second = plat::makeChild(&plat::engine().root(), "second");
    second->add<Registry>();
    EXPECT_EQ(Registry::Instance(), a);
    EXPECT_TRUE(Registry::Exists());
    EXPECT_TRUE(second->destroyed());
    EXPECT_EQ(plat::engine().root().findChild("second"), nullptr);
    // Checked again after a frame, since anything of the second node's removal left until then
    // must not clear the first one's registration.
    plat::engine().frame(1.0f / 60);
    EXPECT_EQ(Registry::Instance(), a);
}

TEST_F(SingletonTest, DestroyingTheRegisteredOneClearsItAndANewOneMayRegister) {
    plat::Node* first = plat::makeChild(&plat::engine().root(), "first");
    first->add<Registry>();
    first->destroy();
    // No frame runs after destroy: the registration must be cleared at once, or the copy added
    // next would remove its own node.
    EXPECT_EQ(Registry::Instance(), nullptr);
    EXPECT_FALSE(Registry::Exists());
    plat::Node* next = plat::makeChild(&plat::engine().root(), "next");
    auto* b = next->add<Registry>();
    EXPECT_EQ(Registry::Instance(), b);
}

}  // namespace
