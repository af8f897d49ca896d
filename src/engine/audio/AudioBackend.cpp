/*
 * Numbers backends from 1, so a source's initial 0 matches none.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {
uint64_t g_nextSerial = 1;
}

AudioBackend::AudioBackend() : serial_(g_nextSerial++) {}

}  // namespace engine
