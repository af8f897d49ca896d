#pragma once
// A graphic's triangles kept with what they were made from, so that an interface that stands
// still is not made again every frame.
#include <utility>

#include "engine/ui/VertexHelper.h"

namespace engine::ui {

template <class Inputs>
class KeptMesh {
public:
    // The kept triangles while `inputs` equal the last ones; else those that `make` appends.
    template <class Make>
    const VertexHelper& Get(const Inputs& inputs, Make&& make) {
        if (made_ && inputs == inputs_) return mesh_;
        mesh_.Clear();
        std::forward<Make>(make)(mesh_);
        mesh_.Stamp();
        inputs_ = inputs;
        made_ = true;
        return mesh_;
    }

private:
    Inputs inputs_{};
    bool made_ = false;
    VertexHelper mesh_;
};

}  // namespace engine::ui
