#pragma once
// A backend that draws nothing and counts what a GPU backend would do: one draw per item
// and per sky, one upload per new mesh or texture version.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/RenderBackend.h"
#include "engine/render/UploadTracker.h"

namespace engine {

class NullBackend : public RenderBackend {
public:
    void DrawView(const RenderFrame& frame) override;
    void EndFrame() override;

private:
    void CountItem(const DrawItem& item);
    std::unordered_map<const void*, UploadTracker> meshes_, textures_;
};

}  // namespace engine
