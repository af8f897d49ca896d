#pragma once
// The place button: places the block in hand at the crosshair.
#include "items/CarryCanvas.h"

class CarryPutDown : public CarryCanvas {
public:
    void OnClick() override;
};
