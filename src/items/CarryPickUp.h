#pragma once
// The break button: breaks the block at the screen centre's ray.
#include "items/CarryCanvas.h"

namespace Carry::Scripts {

class CarryPickUp : public CarryCanvas {
public:
    // Breaks the block at the centre and strikes every creature in front.
    void OnClick() override;
};

}  // namespace Carry::Scripts
