#pragma once
// Plays the states of a controller by name. A Play takes effect at the animator's next update
// (its LateUpdate), so GetCurrentAnimatorStateInfo right after Play still reports the state
// the animator was in. One layer (0).
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/AnimatorStateInfo.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1;  // multiplies every state's speed

    void LateUpdate() override;

    // Asks for the named state; normalizedTime < 0 keeps the time when it already is the
    // current state and starts from 0 otherwise. Unknown names are logged and ignored.
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(int layer, const std::string& stateName) const;

private:
    struct Pending {
        std::string name;
        float normalizedTime;
    };
    // Looked up by name each time: the controller's list of states may change.
    const AnimatorState* Current() const;
    void Enter(const AnimatorState& state, float normalizedTime);
    void EnterDefault();
    std::string currentName_;
    float time_ = 0;  // seconds into the current state
    std::optional<Pending> pending_;
};

}  // namespace engine
