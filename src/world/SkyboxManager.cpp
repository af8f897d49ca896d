/*
 * Sets the render settings' sky material, from the list by index or from a path, then updates the
 * environment lighting, which must follow the assignment to pick up the new sky.
 */
#include "world/SkyboxManager.h"

#include "engine/platform/Debug.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

void SkyboxManager::ChangeSkybox(int index) {
    if (index < 0 || index >= static_cast<int>(skyboxMaterials.size())) return;
    engine::Debug::Log("切换到天空盒：" + std::to_string(index));
    engine::RenderSettings::skybox = skyboxMaterials[static_cast<size_t>(index)];
    currentIndex = index;
    engine::DynamicGI::UpdateEnvironment();
}

void SkyboxManager::NextSkybox() {
    // An empty list would make the modulo below divide by zero.
    if (skyboxMaterials.empty()) return;
    ChangeSkybox((currentIndex + 1) % static_cast<int>(skyboxMaterials.size()));
}

// Leaves currentIndex alone, so NextSkybox carries on from the last list entry; a failed load
// keeps the current sky.
void SkyboxManager::LoadAndChangeSkybox(const std::string& materialPath) {
    auto material = engine::Material::Load(materialPath);
    if (!material) {
        engine::Debug::LogError("无法加载天空盒材质：" + materialPath);
        return;
    }
    engine::RenderSettings::skybox = material;
    engine::DynamicGI::UpdateEnvironment();
}
