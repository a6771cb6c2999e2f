/*
 * Places children by rewriting their positions and the node's height, and only when a hash of what
 * the placement depends on has changed. The per-frame update compares that hash with the one
 * stored by the last arrangement. A direct call to arrange stores it too, so the next update does
 * not repeat the work.
 */
#include "platform/GridLayout.h"

#include <algorithm>
#include <functional>

#include "platform/Node.h"

namespace plat {

QUEN_REGISTER(GridLayout);

void GridLayout::reflect(Reflector& r) {
    r.field("columns", columns);
    r.field("cellWidth", cellWidth);
    r.field("cellHeight", cellHeight);
    r.field("spacingX", spacingX);
    r.field("spacingY", spacingY);
    r.field("padding", padding);
}

void GridLayout::update(float) {
    if (!everArranged_ || contentKey() != arranged_) arrange();
}

// The node's height stays out of the key because arrange writes it. Child positions are not in it
// either, so a child moved by other code stays there until something else changes.
size_t GridLayout::contentKey() const {
    const Node* n = node();
    if (!n) return 0;
    std::size_t h = std::hash<int>{}(columns) ^ (std::hash<int>{}(reservedCells) << 1);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (float f : {cellWidth, cellHeight, spacingX, spacingY, padding, n->size.x, n->pivot.x, n->pivot.y})
        mix(std::hash<float>{}(f));
    for (const auto& c : n->children())
        if (c->shownSelf() && !c->destroyed()) mix(std::hash<const void*>{}(c.get()));
    return h;
}

void GridLayout::arrange() {
    Node* n = node();
    if (!n) return;
    arranged_ = contentKey();
    everArranged_ = true;
    const int cols = std::max(columns, 1);
    int count = 0;
    for (const auto& c : n->children())
        if (c->shownSelf() && !c->destroyed()) ++count;
    // Rounds up: 5 shown children in 4 columns give (5 + 0 + 3) / 4 = 2 rows.
    const int rowsUsed = (count + std::max(reservedCells, 0) + cols - 1) / cols;
    n->size.y = rowsUsed == 0 ? 0 : 2 * padding + float(rowsUsed) * cellHeight + float(rowsUsed - 1) * spacingY;

    // Local coordinates are relative to the node's pivot.
    const float gridWidth = float(cols) * cellWidth + float(cols - 1) * spacingX;
    const float left = (0.5f - n->pivot.x) * n->size.x - gridWidth / 2;
    // Reads the height set just above, so the height must be assigned first.
    const float top = (1 - n->pivot.y) * n->size.y - padding;
    int i = 0;
    for (const auto& c : n->children()) {
        if (!c->shownSelf() || c->destroyed()) continue;
        const int col = i % cols, row = i / cols;
        c->pos.x = left + float(col) * (cellWidth + spacingX) + cellWidth / 2;
        c->pos.y = top - float(row) * (cellHeight + spacingY) - cellHeight / 2;
        ++i;
    }
}

}  // namespace plat
