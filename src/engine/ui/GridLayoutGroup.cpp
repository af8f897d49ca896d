/*
 * Gives each active child a cell index in child order, turns it into a column and row, and writes
 * anchors, size and anchored position. The local position follows when the child's own
 * RectTransform is refreshed, which is why this has to run first.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

int GridLayoutGroup::Columns(int count, float width) const {
    int n = std::max(1, constraintCount);
    switch (constraint) {
        case Constraint::FixedColumnCount: return n;
        // Rounds up, so 7 children in 2 rows need 4 columns.
        case Constraint::FixedRowCount: return std::max(1, (count + n - 1) / n);
        case Constraint::Flexible: break;
    }
    // One spacing is added because n cells have n - 1 gaps: width 320 with cells of 100 and
    // spacing 10 gives 330 / 110 = 3 columns.
    float room = width - padding.left - padding.right + spacing.x;
    return std::max(1, static_cast<int>(std::floor(room / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform()->children())
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>(); rt && child->gameObject()->activeSelf())
            cells.push_back(rt);
    int count = static_cast<int>(cells.size());
    int columns = Columns(count, self->rect().width);
    int rows = std::max(1, (count + columns - 1) / columns);
    for (int i = 0; i < count; ++i) {
        bool rowFirst = startAxis == Axis::Horizontal;
        // With 7 children in 3 columns, child 5 lands in column 2, row 1 by rows, or column 1, row
        // 2 by columns.
        int col = rowFirst ? i % columns : i / rows;
        int row = rowFirst ? i / columns : i % rows;
        RectTransform* rt = cells[static_cast<size_t>(i)];
        rt->anchorMin = rt->anchorMax = glm::vec2(0, 1);
        rt->sizeDelta = cellSize;
        glm::vec2 topLeft(padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
                          -(padding.top + static_cast<float>(row) * (cellSize.y + spacing.y)));
        rt->anchoredPosition = topLeft + glm::vec2(cellSize.x * rt->pivot.x, -cellSize.y * (1 - rt->pivot.y));
    }
}

}  // namespace engine::ui
