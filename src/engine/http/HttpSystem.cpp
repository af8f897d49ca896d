/*
 * Advances HTTP transfers each frame by settling when a limit is set, otherwise polling.
 */
#include "engine/http/HttpSystem.h"

#include "engine/http/Http.h"

namespace engine {

void HttpSystem::BeforeRoutines() {
    if (settleLimit_.count() > 0)
        Http::Settle(settleLimit_);
    else
        Http::Poll();
}

void HttpSystem::Quit() { Http::AbortAll(); }

}  // namespace engine
