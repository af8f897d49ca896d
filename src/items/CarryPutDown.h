#pragma once
// The place button: places the block in hand, from the creative palette without using it up.
#include "items/CarryCanvas.h"

class CarryPutDown : public CarryCanvas {
public:
    void OnClick() override;
};
