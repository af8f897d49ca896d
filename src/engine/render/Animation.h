#pragma once
// Plays clips by name on its object: Play, Stop, Rewind, is-playing. Clips advance and pose
// the object in LateUpdate, after the behaviours' Update has had its say.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/AnimationState.h"

namespace engine {

class Animation : public Component {
public:
    std::shared_ptr<AnimationClip> clip;  // the default clip
    bool playAutomatically = true;

    void Start() override;
    void LateUpdate() override;

    // Adds (or replaces) a clip under a name; the default clip is known by its own name.
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    AnimationState* GetState(const std::string& name);
    int clipCount() const { return static_cast<int>(states_.size()); }

    // Plays the default clip (false when there is none) or the named one, stopping others.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    // Back to time 0 without changing whether it plays.
    void Rewind();
    void Rewind(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Poses the object from the playing states at their current times.
    void Sample();

private:
    AnimationState* Find(const std::string& name);
    const AnimationState* Find(const std::string& name) const;
    void EnsureDefault();
    std::vector<AnimationState> states_;
};

}  // namespace engine
