/*
 * Shows one over the last unscaled frame time, rounded (0.02 s reads 50), and reschedules itself
 * after each refresh.
 */
#include "world/WorldStatsDisplay.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

void WorldStatsDisplay::UpdateFPS() {
    float frame = engine::Time::unscaledDeltaTime;
    if (statsText && frame > 0) statsText->text = "FPS: " + std::to_string(engine::Mathf::RoundToInt(1.0f / frame));
    Invoke("UpdateFPS", fpsUpdateTime, [this] { UpdateFPS(); });
}
