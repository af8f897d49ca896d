#pragma once
// The break button: breaks the block at the screen centre's ray.
#include "items/CarryCanvas.h"

namespace Carry::Scripts {

class CarryPickUp : public CarryCanvas {
public:
    // Creatures in front are struck too once creatures exist.
    void OnClick() override;
};

}  // namespace Carry::Scripts
