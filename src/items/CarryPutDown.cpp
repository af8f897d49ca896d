/*
 * Forwards the press to the shared PlayerIO; without one, nothing happens.
 */
#include "items/CarryPutDown.h"

#include "player/PlayerIO.h"

void CarryPutDown::OnClick() {
    if (io) io->PlaceHeldBlock();
}
