#pragma once
// Bursts of small camera-facing quads (block crumbs, landing dust). Particles are emitted
// in world space and move on the GPU from their start state, so a burst uploads its mesh
// once; the mesh changes only when particles are emitted.
#include <cstdint>
#include <memory>
#include <random>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleShape { Sphere, Hemisphere, Box };

class ParticleSystem : public Renderer {
public:
    float duration = 1;  // seconds of emission
    bool loop = false;
    bool playOnAwake = true;
    glm::vec2 startLifetime{0.5f, 1.0f};  // min, max seconds
    glm::vec2 startSpeed{1.0f, 3.0f};
    glm::vec2 startSize{0.08f, 0.16f};
    Color startColor = Color::white();
    float gravityModifier = 1;  // times 9.81 units/s^2 downwards
    int burstCount = 16;        // emitted at once when playing starts
    float rateOverTime = 0;     // further particles per second while emitting
    ParticleShape shape = ParticleShape::Hemisphere;
    float shapeRadius = 0.3f;
    // Each particle shows a random square of this fraction of the texture (crumbs of a tile).
    float textureFraction = 0.25f;
    // Particles rest this far below the emitter (negative: below); NaN lets them fall forever.
    float floorOffset = -0.3f;
    bool destroyWhenFinished = false;

    ParticleSystem() { castShadows = receiveShadows = false; }
    void Awake() override;
    void Update() override;

    void Play();
    void Stop();  // no more emission; live particles finish
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Particles whose lifetime has not run out.
    int particleCount() const;
    float time() const { return time_; }
    const Mesh& mesh() const { return *mesh_; }

    void Collect(std::vector<DrawItem>& out, const glm::vec3& cameraPosition, const glm::vec3& cameraUp) override;

private:
    struct Particle {
        glm::vec3 position, velocity;
        float size, birth, lifetime;
        glm::vec2 uvOrigin;
    };
    float Range(glm::vec2 r);
    glm::vec3 StartOffset();
    void RebuildMesh();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::mt19937 rng_{NextSeed()};
    float time_ = 0, emitDebt_ = 0, floorY_ = 0;
    bool playing_ = false, emitting_ = false;
    static uint32_t NextSeed();
};

}  // namespace engine
