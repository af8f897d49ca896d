#pragma once
// Arranges the active children of its object in cells, row by row from the top-left corner
// (or column by column), at each layout refresh. One row or one column makes a list.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    // Horizontal fills a row before starting the next.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children now; the layout refresh calls it before laying out the children.
    void Arrange();

private:
    int Columns(int count, float width) const;
};

}  // namespace engine::ui
