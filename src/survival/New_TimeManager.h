#pragma once
// The day clock: 480 seconds of day, 200 of night, the sky switched at each change, a dial
// turned once a full day, and an event raised every second with the fraction of the phase.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

class SkyboxManager;

class New_TimeManager : public engine::Component {
public:
    static inline bool isDay = true;  // kept across reloads of the game scene

    float dayTime = 480;
    float nightTime = 200;
    float currTime = 0;
    engine::Event<float> OnTimeUpdate;
    engine::Ref<engine::ui::Image> targetImage;
    engine::Ref<engine::Transform> rectTransform;
    engine::Ref<SkyboxManager> skyboxManager;

    void Start() override;
    void Update() override;
    engine::Routine Time();
    // The dial's angle in degrees: 0 at dawn, -360 after a full day.
    float DialAngle() const;
};
