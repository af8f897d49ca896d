/*
 * Walks a frame's draws and adds up the work they would cause, without drawing. Each item passes
 * through CountItem, where a tracker per mesh and per texture decides whether its version needs an
 * upload; EndFrame drops the trackers of expired objects.
 */
#include "engine/render/NullBackend.h"

namespace engine {

void NullBackend::CountItem(const DrawItem& item) {
    ++stats_.drawCalls;
    stats_.triangles += item.mesh->triangleCount();
    // The map makes a new tracker the first time it meets this address.
    if (meshes_[item.mesh].NeedsUpload(*item.mesh, item.mesh->version())) ++stats_.meshUploads;
    // The item's own texture wins over the material's.
    const Texture2D* tex = item.texture ? item.texture : item.material->mainTexture().get();
    if (tex && textures_[tex].NeedsUpload(*tex, tex->version())) ++stats_.textureUploads;
}

void NullBackend::DrawView(const RenderFrame& frame) {
    if (frame.sun.castsShadows())
        for (const auto& item : frame.shadowCasters) CountItem(item);
    if (frame.camera.clearFlags == CameraClearFlags::Skybox && frame.camera.skybox) ++stats_.drawCalls;
    for (const auto& item : frame.opaque) CountItem(item);
    for (const auto& item : frame.transparent) CountItem(item);
    if (frame.effects.any()) stats_.postPasses += 1;
}

void NullBackend::EndFrame() {
    // Forget objects that are gone, as a GPU backend frees their buffers.
    for (auto* map : {&meshes_, &textures_}) std::erase_if(*map, [](const auto& kv) { return kv.second.expired(); });
}

}  // namespace engine
