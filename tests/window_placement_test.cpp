// The window's remembered place: read back as written, refused whole when damaged, and brought back
// into view on the displays of today.
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;
using plat::DisplayArea;
using plat::WindowPlacement;

namespace {

// Checks that a window placement survives a write and a read, that a damaged or unreadable file
// gives none, and that fitToDisplays brings a lost window back. The file tests share one path in a
// directory of their own, which SetUp empties and TearDown removes. The fit tests need no disk:
// they compare whole placements, built by placed, against a list of displays.
class WindowPlacementFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("quen_window_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "window.json"; }
    fs::path dir_;
};

// Builds a placement in one expression. The position is optional: std::nullopt for x and y means
// that none is known.
WindowPlacement placed(std::optional<int> x, std::optional<int> y, int w, int h, bool full = false, bool max = false) {
    WindowPlacement p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.fullscreen = full;
    p.maximized = max;
    return p;
}

}  // namespace

TEST_F(WindowPlacementFile, ReadsBackWhatWasWritten) {
    // Covers a negative x, as on a display left of the main one, no position at all, and each of
    // the two flags alone.
    for (const WindowPlacement& p : {placed(-300, 40, 500, 900, true, false), placed(std::nullopt, std::nullopt, 450, 800),
                                     placed(10, 20, 720, 1280, false, true)}) {
        ASSERT_TRUE(plat::writePlacement(file(), p));
        EXPECT_EQ(plat::readPlacement(file()), p);
    }
    // The directory does not exist, so the write reports false instead of throwing.
    EXPECT_FALSE(plat::writePlacement(dir_ / "gone" / "window.json", placed(1, 2, 3, 4))) << "a refused write is no fault";
}

TEST_F(WindowPlacementFile, ADamagedFileIsNoPlacement) {
    // Each text breaks one thing: empty, cut short, not an object, a missing field, a zero width,
    // a wrong type, or a number too large for an int. One bad field refuses the whole file.
    const char* texts[] = {
        "",
        "{\"width\":500,\"height\":900,\"fullscreen\":false",
        "[500,900]",
        R"({"height":900,"fullscreen":false,"maximized":false})",
        R"({"width":0,"height":900,"fullscreen":false,"maximized":false})",
        R"({"width":"500","height":900,"fullscreen":false,"maximized":false})",
        R"({"width":500,"height":900,"fullscreen":1,"maximized":false})",
        R"({"width":500,"height":900,"fullscreen":false})",
        R"({"width":99999999999,"height":900,"fullscreen":false,"maximized":false})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The stream is a temporary, so it is flushed and closed at the end of this line, before
        // the file is read.
        std::ofstream(file(), std::ios::binary) << text;
        EXPECT_EQ(plat::readPlacement(file()), std::nullopt);
    }
    fs::remove(file());
    EXPECT_EQ(plat::readPlacement(file()), std::nullopt);
    // Nothing to read: refused at once, never waited on (a FIFO) nor read without end (/dev/zero).
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    EXPECT_EQ(plat::readPlacement(file()), std::nullopt);
    // The name has to be free again, as a symlink cannot be made over an existing file.
    fs::remove(file());
    fs::create_symlink("/dev/zero", file());
    EXPECT_EQ(plat::readPlacement(file()), std::nullopt);
    // Removes the link and not its target; otherwise the next write would go through it to the
    // device.
    fs::remove(file());

    // Half a position is none: the window is centred rather than put at a made-up corner.
    std::ofstream(file(), std::ios::binary) << R"({"x":40,"width":500,"height":900,"fullscreen":false,"maximized":false})";
    EXPECT_EQ(plat::readPlacement(file()), placed(std::nullopt, std::nullopt, 500, 900));
}

TEST(WindowPlacementFit, KeepsWhatIsInViewAndBringsBackWhatIsNot) {
    // The second display begins where the first ends, so x from 1920 up to 3200 is in view as
    // well.
    const std::vector<DisplayArea> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
    struct Case {
        const char* name;
        WindowPlacement in, out;
    };
    // The middle of the top edge decides. At x 1700 and width 450 it lies at 1925, on the second
    // display, so the place is kept; at 3400 it is past 3200, so the position is dropped and the
    // size stays. A height of 2400 is cut to the 1050 of the first display, and 20 by 30 grows to
    // 180 by 320.
    const Case cases[] = {
        {"on the first display", placed(100, 50, 450, 800), placed(100, 50, 450, 800)},
        {"on the second display", placed(2000, 100, 450, 800), placed(2000, 100, 450, 800)},
        {"partly off the right edge, top middle in view", placed(1700, 10, 450, 800), placed(1700, 10, 450, 800)},
        {"on a display since unplugged", placed(3400, 100, 450, 800), placed(std::nullopt, std::nullopt, 450, 800)},
        {"above every display", placed(100, -500, 450, 800), placed(std::nullopt, std::nullopt, 450, 800)},
        {"taller than any display", placed(100, 0, 450, 2400), placed(100, 0, 450, 1050)},
        {"tiny", placed(std::nullopt, std::nullopt, 20, 30), placed(std::nullopt, std::nullopt, 180, 320)},
        {"full screen and maximised are kept", placed(100, 50, 450, 800, true, true), placed(100, 50, 450, 800, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plat::fitToDisplays(c.in, two), c.out);
    }
    // With no display to measure against, even a size of 9000 is left alone.
    EXPECT_EQ(plat::fitToDisplays(placed(5000, 5000, 9000, 9000), {}), placed(5000, 5000, 9000, 9000)) << "no displays known";
}
