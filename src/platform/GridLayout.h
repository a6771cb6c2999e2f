#pragma once
// Lays the shown children of its node out in rows of `columns` cells, left to right and top down in
// tree order, and sets the node's height to hold every row. Made for the content of a ScrollView: a
// list that grows only adds (or shows) children, and the view reads the new height. Hidden children
// (templates kept inside) take no cell.
//
// The grid is centred on the node's width; rows start `padding` below the node's top edge. It is
// arranged again in a frame where its content changed (a child added, removed, shown or hidden; the
// node's width or pivot; a setting), not in the others, so a long list costs nothing while it stands;
// `arrange()` does it at once, for code that needs the cells' positions in the same frame.
#include <cstddef>

#include "platform/Component.h"

namespace plat {

class GridLayout : public Component {
    QUEN_COMPONENT(GridLayout)
public:
    void reflect(Reflector& r) override;
    void update(float dt) override;
    void arrange();

    int columns = 4;
    float cellWidth = 120;
    float cellHeight = 120;
    float spacingX = 0;
    float spacingY = 0;
    float padding = 0;
    // Cells of children still to come (a list built over frames): the height holds them too, so a
    // view over it scrolls to where the whole list will end. Set by code, not by templates.
    int reservedCells = 0;

private:
    // What the last arrangement was made from: the shown children in order and the layout inputs.
    size_t contentKey() const;
    size_t arranged_ = 0;
    bool everArranged_ = false;
};

}  // namespace plat
