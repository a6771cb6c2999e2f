#pragma once
// A bare engine for tests of the seam itself: an empty scene before and after each case, and nodes
// made by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace quen_test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { engine().resetScene(); }
    void TearDown() override { engine().resetScene(); }
    plat::Engine& engine() { return plat::Engine::get(); }
    plat::Node* child(const std::string& name, plat::Node* parent = nullptr) {
        return plat::makeChild(parent ? parent : &engine().root(), name);
    }
};

}  // namespace quen_test
