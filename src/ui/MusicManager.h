#pragma once
// Applies the stored music switch ("music": 1 on, 0 off) as the master volume of every
// sound, one-shots included, and shows the matching one of its two objects.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MusicManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> music_on;
    engine::Ref<engine::GameObject> music_off;

    void Awake() override;
    void Update() override;
    void setMusic(int num);

private:
    std::optional<uint64_t> seenRevision_;
};
