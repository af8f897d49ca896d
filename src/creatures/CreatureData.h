#pragma once
// The designers' creature templates (assets/config/creatures.json), read at start: speeds,
// health, attack, defence, reach, drops, and the shape and colours of the box model. A malformed
// file is logged with its name and the place of the fault; a malformed entry is logged and
// skipped, and the game goes on with the rest.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "creatures/DropItem.h"
#include "engine/render/Color.h"

struct CreatureModel {
    glm::vec3 body{0.8f, 0.6f, 1.1f};
    glm::vec3 head{0.5f, 0.5f, 0.5f};
    int legs = 4;  // 2 (upright) or 4
    float legLength = 0.5f;
    float legWidth = 0.2f;
    engine::Color bodyColor = engine::Color::white();
    engine::Color headColor = engine::Color::white();
    engine::Color legColor = engine::Color::white();
};

struct CreatureTemplate {
    std::string name;
    bool friendly = true;
    float walkSpeed = 1;
    float runSpeed = 2;
    int maxBlood = 100;
    int attacks = 0;
    int defence = 0;
    float attackDistance = 1.5f;
    std::vector<DropItem> dropList;
    CreatureModel model;
};

struct CreatureTemplates {
    std::vector<CreatureTemplate> friendly, hostile;
};

namespace creaturedata {

inline constexpr const char* kCreaturesFile = "config/creatures.json";

// The templates in `text`; `file` names it in the log.
CreatureTemplates Read(const std::string& text, const std::string& file);
// The file as the game reads it; missing or malformed: no creatures (logged).
CreatureTemplates Load();

}  // namespace creaturedata
