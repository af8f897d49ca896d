#pragma once
// The keyboard and wheel in the survival game: 1-8 and the wheel pick quick-bar slots, B or Tab
// opens and closes the bag, C the crafting panel, and Escape closes the top panel before the
// pause menu opens.
#include "engine/core/Component.h"

class SurvivalKeys : public engine::Component {
public:
    engine::Ref<engine::GameObject> craftPanel;
    engine::Ref<engine::Transform> deathCanvas;  // a death panel here takes Escape and stays

    void Start() override;
    void Update() override;
    // Closes the panel on top; false when none is open.
    bool CloseTopPanel();

private:
    void SelectSlot(int index);
    int SelectedSlot() const;
};
