#include "items/CarryPickUp.h"

#include "player/PlayerIO.h"

namespace Carry::Scripts {

void CarryPickUp::OnClick() {
    if (io) io->PlaceBlock(0, 0, 0);
}

}  // namespace Carry::Scripts
