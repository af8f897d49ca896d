#pragma once
// Refreshes the ambient light from the current sky material (after the sky changes).
namespace engine {

struct DynamicGI {
    // With AmbientMode::Skybox: ambientLight = a blend of the sky's top, horizon and bottom
    // colours (of its gradient texture when it has one). Flat ambient is left alone.
    static void UpdateEnvironment();
};

}  // namespace engine
