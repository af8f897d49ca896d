#pragma once
// One animated value of a clip: which object below the animated one, which property, the curve.
#include <functional>
#include <string>

#include "engine/render/AnimationCurve.h"

namespace engine {

class GameObject;

enum class AnimatedProperty {
    LocalPositionX, LocalPositionY, LocalPositionZ,
    LocalEulerX, LocalEulerY, LocalEulerZ,
    LocalScaleX, LocalScaleY, LocalScaleZ,
    Custom,  // `apply` receives the value (a colour's alpha, a fill amount, ...)
};

struct AnimationBinding {
    std::string path;  // "" for the animated object itself, else child names separated by '/'
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
    std::function<void(GameObject&, float)> apply;  // for Custom
};

}  // namespace engine
