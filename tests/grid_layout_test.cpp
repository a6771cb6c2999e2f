// The grid that lays out a growing list inside a scroll view: cells in tree order, hidden children
// skipped, and the height the view scrolls over.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/GridLayout.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"

namespace {

TEST(GridLayout, ShownChildrenFillRowsFromTheTopLeftAndTheContentGrowsToHoldThem) {
    plat::engine().resetScene();
    plat::Node* view = plat::makeChild(&plat::engine().root(), "view");
    view->size = {400, 200};
    plat::Node* content = plat::makeChild(view, "content");
    content->pivot = {0.5f, 1};  // pinned by its top edge, as a scroll view's content is
    content->pos = {0, 100, 0};
    content->size = {400, 0};
    auto* grid = content->add<plat::GridLayout>();
    grid->columns = 3;
    grid->cellWidth = 100;
    grid->cellHeight = 80;
    grid->spacingX = 20;
    grid->spacingY = 10;
    grid->padding = 5;
    auto* sv = view->add<plat::ScrollView>();
    sv->content = content;

    std::vector<plat::Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(plat::makeChild(content, "cell" + std::to_string(i)));
    cells[1]->hide();  // a template kept inside takes no cell
    grid->arrange();

    // Four shown cells: two rows. The grid (3 x 100 + 2 x 20 = 340 wide) is centred on the content.
    EXPECT_FLOAT_EQ(content->size.y, 5 + 80 + 10 + 80 + 5);
    struct Expect { int cell; float x, y; };
    for (Expect e : {Expect{0, -120, -45}, Expect{2, 0, -45}, Expect{3, 120, -45}, Expect{4, -120, -135}}) {
        EXPECT_FLOAT_EQ(cells[size_t(e.cell)]->pos.x, e.x) << e.cell;
        EXPECT_FLOAT_EQ(cells[size_t(e.cell)]->pos.y, e.y) << e.cell;
    }
    EXPECT_FLOAT_EQ(sv->maxScrollY(), 0) << "two rows fit the 200-high view";

    for (int i = 0; i < 3; ++i) plat::makeChild(content, "more" + std::to_string(i));
    plat::engine().frame(1.0f / 60);  // the frame after a change arranges again
    EXPECT_FLOAT_EQ(content->size.y, 5 + 3 * 80 + 2 * 10 + 5);
    EXPECT_FLOAT_EQ(sv->maxScrollY(), content->size.y - 200);

    // A frame with nothing changed leaves the cells where they are (a cell nudged by an effect
    // stays nudged); showing the template again is a change, and it takes its cell.
    cells[0]->pos.x = 999;
    plat::engine().frame(1.0f / 60);
    EXPECT_FLOAT_EQ(cells[0]->pos.x, 999) << "arranged although nothing changed";
    cells[1]->show();
    plat::engine().frame(1.0f / 60);
    EXPECT_FLOAT_EQ(cells[0]->pos.x, -120);
    EXPECT_FLOAT_EQ(cells[1]->pos.x, 0);
    EXPECT_FLOAT_EQ(content->size.y, 5 + 3 * 80 + 2 * 10 + 5);
    plat::engine().resetScene();
}

}  // namespace
