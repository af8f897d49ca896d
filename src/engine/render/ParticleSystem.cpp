/*
 * Emits particles on the CPU and bakes their start states into one mesh of quads, from which the
 * vertex shader computes the motion. Play restarts the clock and emits the burst, Update advances
 * time_ and emits further particles, and each Emit that adds some rebuilds the mesh. Births are
 * stored on the time_ clock, which Collect passes to the shader, so resetting the clock goes
 * together with clearing the particles.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

// Own random stream: particles must not move the game's shared, seeded generator.
uint32_t ParticleSystem::NextSeed() {
    static uint32_t counter = 0x9e3779b9u;
    // Unsigned arithmetic wraps, so the counter may overflow freely; successive systems start from
    // different seeds.
    counter = counter * 1664525u + 1013904223u;
    return counter;
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    time_ = 0;
    emitDebt_ = 0;
    particles_.clear();
    playing_ = emitting_ = true;
    // The floor is fixed when playing starts and does not follow an emitter that moves later.
    floorY_ = transform()->position().y + floorOffset;
    Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
    particles_.clear();
    RebuildMesh();
}

// The distribution needs its lower bound first, so a reversed range collapses to its first value:
// (3, 1) gives 3.
float ParticleSystem::Range(glm::vec2 r) { return std::uniform_real_distribution<float>(r.x, std::max(r.x, r.y))(rng_); }

glm::vec3 ParticleSystem::StartOffset() {
    std::normal_distribution<float> n(0, 1);
    glm::vec3 d(n(rng_), n(rng_), n(rng_));
    // Three normal values, normalised, give a direction spread evenly over the sphere; a vector
    // too short to normalise becomes up.
    d = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, 1, 0);
    if (shape == ParticleShape::Hemisphere) d.y = std::abs(d.y);
    if (shape == ParticleShape::Box) return glm::vec3(Range({-1, 1}), Range({-1, 1}), Range({-1, 1})) * shapeRadius;
    // The cube root spreads particles evenly through the volume: half the radius encloses an
    // eighth of it, and a draw of 0.125 lands at 0.5.
    return d * shapeRadius * std::cbrt(Range({0, 1}));
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    glm::vec3 origin = transform()->position();
    float frac = std::clamp(textureFraction, 0.01f, 1.0f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 offset = StartOffset();
        glm::vec3 dir = glm::length(offset) > 1e-6f ? glm::normalize(offset) : glm::vec3(0, 1, 0);
        // The uv origin stays at or below 1 - frac, so the particle's square never leaves the
        // texture: with frac 0.25 it starts at 0.75 at most.
        particles_.push_back({origin + offset, dir * Range(startSpeed), Range(startSize), time_, Range(startLifetime),
                              {Range({0, 1 - frac}), Range({0, 1 - frac})}});
    }
    RebuildMesh();
}

int ParticleSystem::particleCount() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [this](const Particle& p) {
        return time_ >= p.birth && time_ - p.birth < p.lifetime;
    }));
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime;
    if (emitting_ && rateOverTime > 0) {
        // Carries the fraction of a particle over to later frames. At 10 per second and 0.016 s a
        // frame the debt grows by 0.16, so the seventh frame reaches 1.12, emits one and keeps
        // 0.12.
        emitDebt_ += rateOverTime * Time::deltaTime;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (emitting_ && time_ >= duration) {
        if (loop) {
            time_ = 0;
            // The old births belong to the clock just reset, so live particles go with it.
            particles_.clear();
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
    if (!emitting_ && particleCount() == 0) {
        playing_ = false;
        if (destroyWhenFinished) Destroy(gameObject());
    }
}

void ParticleSystem::RebuildMesh() {
    // Per vertex: position = start position, normal = start velocity, tangent = (corner x
    // size, corner y size, birth time, lifetime); the vertex shader does the rest.
    Mesh& m = *mesh_;
    m.Clear();
    float frac = std::clamp(textureFraction, 0.01f, 1.0f);
    glm::vec3 lo(1e30f), hi(-1e30f);
    const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& p : particles_) {
        int base = static_cast<int>(m.vertices.size());
        for (const auto& c : corners) {
            m.vertices.push_back(p.position);
            m.normals.push_back(p.velocity);
            m.tangents.emplace_back(c.x * p.size * 0.5f, c.y * p.size * 0.5f, p.birth, p.lifetime);
            // Maps a corner from -1..1 to 0..frac inside the particle's square.
            m.uv.push_back(p.uvOrigin + (c * 0.5f + 0.5f) * frac);
            m.colors.push_back(startColor.ToColor32());
        }
        for (int t : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + t);
        float reach = glm::length(p.velocity) * p.lifetime + p.size;
        // The farthest the particle can get in its lifetime; 4.9 is half of 9.81, so a lifetime of
        // 1 s at normal gravity adds 4.9 units downwards.
        lo = glm::min(lo, p.position - glm::vec3(reach, reach + 4.9f * gravityModifier * p.lifetime * p.lifetime, reach));
        hi = glm::max(hi, p.position + glm::vec3(reach));
    }
    if (!particles_.empty()) m.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    m.MarkChanged();
}

void ParticleSystem::Collect(std::vector<DrawItem>& out, const glm::vec3&, const glm::vec3&) {
    if (!playing_ || particles_.empty()) return;
    static const auto fallback = std::make_shared<Material>(ShaderKind::Particle);
    size_t first = out.size();
    // Positions are already in world space, hence the identity matrix.
    AddItems(out, *mesh_, glm::mat4(1), fallback);
    bool hasFloor = !std::isnan(floorOffset);
    // Starts at first, so items that other renderers put in the list keep their params.
    for (size_t i = first; i < out.size(); ++i) out[i].params = {time_, 9.81f * gravityModifier, floorY_, hasFloor ? 1 : 0};
}

}  // namespace engine
