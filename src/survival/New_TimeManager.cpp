#include "survival/New_TimeManager.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "world/SkyboxManager.h"

void New_TimeManager::Start() {
    if (targetImage) rectTransform = targetImage->transform();
    StartRoutine(Time());
}

engine::Routine New_TimeManager::Time() {
    // Each tick is due a whole second after the last one was due, so the frames' rounding of
    // the waits does not stretch the day.
    double due = engine::Time::time;
    for (;;) {
        due += 1;
        co_await engine::WaitForSeconds(static_cast<float>(due - engine::Time::time));
        currTime += 1;
        float length = isDay ? dayTime : nightTime;
        OnTimeUpdate.Invoke(currTime / length);
        if (currTime < length) continue;
        isDay = !isDay;
        if (skyboxManager) skyboxManager->ChangeSkybox(isDay ? 0 : 1);
        currTime = 0;
    }
}

float New_TimeManager::DialAngle() const {
    float elapsed = isDay ? currTime : dayTime + currTime;
    return -360 * elapsed / (dayTime + nightTime);
}

void New_TimeManager::Update() {
    if (!rectTransform) return;
    // The dial turns once a second; a write every frame would count as a move every frame.
    const glm::quat turn = glm::angleAxis(glm::radians(DialAngle()), glm::vec3(0, 0, 1));
    if (rectTransform->localRotation() != turn) rectTransform->setLocalRotation(turn);
}
