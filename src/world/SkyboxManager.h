#pragma once
// Switches the scene's sky material (day and night) and refreshes the ambient light after.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

class SkyboxManager : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> skyboxMaterials;
    int currentIndex = 0;

    // An index outside the array is ignored.
    void ChangeSkybox(int index);
    void NextSkybox();
    void LoadAndChangeSkybox(const std::string& materialPath);
};
