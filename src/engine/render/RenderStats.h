#pragma once
// What a backend did in one frame: draw calls and buffer uploads, counted where they happen.
namespace engine {

struct RenderStats {
    int drawCalls = 0;       // scene draws (meshes, sprites, particles, sky)
    int meshUploads = 0;     // vertex and index buffers written
    int textureUploads = 0;  // texture images written
    int triangles = 0;
    int postPasses = 0;      // full-screen effect and composite passes

    void Reset() { *this = RenderStats{}; }
    RenderStats& operator+=(const RenderStats& o) {
        drawCalls += o.drawCalls;
        meshUploads += o.meshUploads;
        textureUploads += o.textureUploads;
        triangles += o.triangles;
        postPasses += o.postPasses;
        return *this;
    }
};

}  // namespace engine
