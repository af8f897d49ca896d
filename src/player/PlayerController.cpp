/*
 * Update runs each frame to latch jump presses and turn the view; FixedUpdate does the walking.
 * Both halves meet in the body's rotation, which looking changes and walking reads as the
 * direction of travel. A physics step lets GroundedStep or the airborne branch fill
 * m_MoveDirection, adds gravity or flight, calls Move, and keeps the resulting ground flag for the
 * next step's choice. The world limits and the two teleports come after Move, so they correct the
 * position it produced. OnControllerColliderHit feeds the last contact point back into the ground
 * check.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "player/CanFly.h"
#include "player/InputJump.h"
#include "player/PlayerIO.h"
#include "survival/New_PlayerManager.h"
#include "ui/PauseMenu.h"
#include "ui/SoundManager.h"
#include "world/BlockFacts.h"
#include "world/World.h"

using engine::Input;
using engine::Time;
using engine::TouchPhase;

namespace {
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kRescuePoint{96, 70, 96};

// Phones jump with the on-screen button; elsewhere the "Jump" button with the anti-bunny-hop wait.
bool TouchPlatform() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

std::string FormatVector(glm::vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

void PlayFallSound(const char* name) {
    if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio(name, 0.25f, engine::Random::Range(0.9f, 1.1f));
}
}  // namespace

void PlayerController::Awake() {
    if (!fixedjoystick) fixedjoystick = engine::FindObjectOfType<FixedJoystick>();
}

void PlayerController::Start() {
    m_Transform = transform();
    m_Controller = GetComponent<engine::CharacterController>();
    if (m_Controller) {
        m_Controller->minMoveDistance = 0.001f;
        m_Controller->skinWidth = 0.01f;
        m_Controller->stepOffset = 0.3f;
        // Measured from the object's position, this reaches one radius past half the capsule's
        // height, so the ground ray still finds sloping ground that the rounded bottom touches
        // off-centre.
        m_RayDistance = m_Controller->height * 0.5f + m_Controller->radius;
        m_SlideLimit = m_Controller->slopeLimit - 0.1f;
    }
    m_Speed = m_WalkSpeed;
    // Starting at the full wait lets the very first jump pass the timer check.
    m_JumpTimer = m_AntiBunnyHopFactor;
    io_ = GetComponent<PlayerIO>();
    if (!io_) io_ = engine::FindObjectOfType<PlayerIO>();
}

// ---- looking -------------------------------------------------------------------------------

void PlayerController::Update() {
    // The press is reported for one frame only, and a frame may pass without a physics step, so it
    // is kept until FixedUpdate clears it.
    if (Input::GetButtonDown("Jump")) jumpQueued_ = true;
    Look();
}

void PlayerController::Look() {
    if (!cam) {
        engine::Debug::Log("No camera assigned to PlayerController!");
        return;
    }
    glm::vec2 d = TouchLook();
    // The mouse turns the view while its right button is held (a right click places a block).
    if (Input::GetMouseButton(1) && !Input::GetMouseButtonDown(1))
        d += glm::vec2(Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")) * mouseSens;
    // Touch and mouse are already summed here, so the inversion covers both.
    if (PauseMenu::pauseMenu && PauseMenu::pauseMenu->invertMouse) d.y = -d.y;
    if (d.x == 0 && d.y == 0) return;
    TurnView(d.x, d.y);
}

// The average movement of the right-half look fingers, scaled to degrees.
glm::vec2 PlayerController::TouchLook() {
    if (Input::touchCount() == 0) {
        activeTouches.clear();
        return glm::vec2(0);
    }
    // Forgets fingers that ended and also those missing from the touch list, so a lost end event
    // leaves no stale entry.
    std::erase_if(activeTouches, [](const auto& entry) {
        for (const auto& t : Input::touches())
            if (t.fingerId == entry.first) return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        return true;
    });
    glm::vec2 sum(0);
    int count = 0;
    for (const auto& t : Input::touches()) {
        // The test uses the current position: a look finger that strays into the left half stops
        // turning the view but stays registered, and resumes when it comes back.
        if (t.position.x < engine::Screen::width * 0.5f) continue;
        if (engine::ui::EventSystem::IsPointerOverGameObject(t.fingerId)) continue;
        // Only a finger that goes down in the right half and off the UI is registered, so one
        // sliding over from the left half never turns the view.
        if (t.phase == TouchPhase::Began) {
            activeTouches.emplace(t.fingerId, t);
        } else if ((t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) && activeTouches.count(t.fingerId)) {
            sum += t.deltaPosition;
            ++count;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            activeTouches.erase(t.fingerId);
        }
    }
    if (count == 0) return glm::vec2(0);
    // Two fingers moving 10 and 20 pixels average 15, which at the default mouseSens of 7 gives 15
    // * 7 * 0.1 = 10.5 degrees.
    return sum / static_cast<float>(count) * mouseSens * 0.1f;
}

void PlayerController::TurnView(float dx, float dy) {
    // Yaw goes to the body and pitch to the camera alone, so looking up or down does not tilt the
    // walking direction.
    transform()->Rotate(kUp, dx, engine::Space::World);
    angle = std::clamp(angle - dy, -90.0f, 90.0f);
    cam->setLocalEulerAngles({angle, 0, 0});
}

// ---- moving --------------------------------------------------------------------------------

bool PlayerController::MovementSuspended() const {
    // Any one of the three conditions is enough: disabled controls, the pause menu, or a visible
    // inventory panel.
    if (!controlsEnabled) return true;
    if (PauseMenu::pauseMenu && PauseMenu::pauseMenu->paused) return true;
    return io_ && io_->inventory && io_->inventory->activeSelf();
}

glm::vec2 PlayerController::ReadMoveInput() {
    // Searched again while unset, so a joystick that appears after Awake is still picked up.
    if (!fixedjoystick) fixedjoystick = engine::FindObjectOfType<FixedJoystick>();
    // The desktop counts as a development platform, where the joystick works too.
    if (!fixedjoystick || (std::fabs(fixedjoystick->Horizontal()) < 0.01f && std::fabs(fixedjoystick->Vertical()) < 0.01f))
        return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    return {fixedjoystick->Horizontal(), fixedjoystick->Vertical()};
}

void PlayerController::FixedUpdate() {
    // Gravity is skipped too: a player suspended in mid-air hangs there and later continues with
    // the same m_MoveDirection.
    if (MovementSuspended() || !m_Controller) return;
    glm::vec2 input = ReadMoveInput();
    // Full input on both axes, (1, 1), has length 1.414; times 0.7071 it is 1 again, the same
    // speed as straight ahead.
    float diagonal = input.x != 0 && input.y != 0 && m_LimitDiagonalSpeed ? 0.7071f : 1.0f;
    if (m_Grounded) {
        GroundedStep(input, diagonal);
    } else {
        // The first airborne step fixes the height a fall is measured from. It lies near the
        // take-off, not at the top of the jump, so landing at the same level counts as no fall.
        if (!m_Falling) {
            m_Falling = true;
            m_FallStartLevel = transform()->position().y;
        }
        // m_PlayerControl is false after a slide, so a player who slid off an edge cannot steer
        // even with air control on.
        if (m_AirControl && m_PlayerControl) {
            glm::vec3 v = transform()->rotation() * glm::vec3(input.x * diagonal * m_Speed, 0, input.y * diagonal * m_Speed);
            m_MoveDirection = {v.x, m_MoveDirection.y, v.z};
        }
    }
    // Cleared only after GroundedStep could read it. A press made in the air is dropped here
    // instead of being saved for the landing.
    jumpQueued_ = false;
    if (InputJump::isFly) {
        FlyStep(input, diagonal);
    } else {
        // This also runs on the ground, where the small downward speed presses the capsule onto
        // the floor so that Move reports Below again. With the defaults, a jump at 8 against
        // gravity 20 peaks after about 0.4 s, near 1.6 units up.
        m_MoveDirection.y -= m_Gravity * Time::deltaTime;
    }
    auto flags = m_Controller->Move(m_MoveDirection * Time::deltaTime);
    m_Grounded = engine::HasFlag(flags, engine::CollisionFlags::Below);
    if (m_Grounded) m_MoveDirection.y = 0;
    KeepInsideWorld();
    if (transform()->position().y < 0) {
        engine::Debug::LogWarning("玩家掉出地图，重置位置！");
        RespawnPlayer();
    }
    New_PlayerManager* manager = New_PlayerManager::instance.get();
    // The request is used up once, and it comes last so that the rescue point wins over a respawn
    // in the same step. The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
    if (manager && manager->needHelp) {
        manager->needHelp = false;
        transform()->setPosition(kRescuePoint);
        transform()->setRotation(glm::quat(1, 0, 0, 0));
    }
}

void PlayerController::FlyStep(glm::vec2 input, float diagonal) {
    constexpr float kFlySpeed = 8;
    bool up = Input::GetButton("Jump") || InputJump::IsPressed();
    bool down = Input::GetKey(engine::KeyCode::LeftShift) || Input::GetKey(engine::KeyCode::RightShift) || CanFly::Lowering();
    // The vertical speed is replaced each step, so neither gathered gravity nor a ground jump
    // carries over; holding up and down together gives 8 - 8 = 0, a hover.
    m_MoveDirection.y = (up ? kFlySpeed : 0) - (down ? kFlySpeed : 0);
    if (!m_Grounded) {  // steering in the air; on the ground the walk already did it
        glm::vec3 v = transform()->rotation() * glm::vec3(input.x * diagonal, 0, input.y * diagonal) * m_Speed;
        m_MoveDirection = {v.x, m_MoveDirection.y, v.z};
    }
    // A fall counts from where flying ends, and landing while flying is no fall.
    m_FallStartLevel = transform()->position().y;
}

void PlayerController::KeepInsideWorld() {
    World* world = World::currentWorld.get();
    if (!world) return;
    // With width 64 and radius 0.5, x stays within 0.5 to 63.5 and z within -0.5 to 62.5. Height
    // is left alone; falling below 0 is handled by the respawn in FixedUpdate.
    const float w = static_cast<float>(world->worldBlockWidth()), r = m_Controller->radius;
    glm::vec3 p = transform()->position();
    // Cell z covers scene z from z - 1 to z.
    glm::vec3 inside{std::clamp(p.x, r, w - r), p.y, std::clamp(p.z, r - 1, w - 1 - r)};
    if (inside != p) transform()->setPosition(inside);
}

void PlayerController::GroundedStep(glm::vec2 input, float diagonal) {
    glm::vec3 pos = transform()->position();
    // On a ledge the centre ray can miss although the capsule's rim is supported; the second ray
    // then drops from just above the last contact point.
    bool onGround = engine::Physics::Raycast(pos, -kUp, m_Hit, m_RayDistance) ||
                    engine::Physics::Raycast(m_ContactPoint + kUp, -kUp, m_Hit);
    // Clamping keeps a dot product rounded just past 1 from making acos return NaN. A normal of
    // (0, 1, 0) gives 0 degrees, and no hit counts as level.
    float slope = onGround ? glm::degrees(std::acos(std::clamp(glm::dot(m_Hit.normal, kUp), -1.0f, 1.0f))) : 0;

    // Still set on the first grounded step after a fall. With the default threshold of 10,
    // dropping from 30 to 15 reports 15, while a drop of 8 reports nothing.
    if (m_Falling) {
        m_Falling = false;
        if (pos.y < m_FallStartLevel - m_FallingThreshold) OnFell(m_FallStartLevel - pos.y);
    }
    // Sampled on the ground only, so a jump keeps the speed it started with.
    if (!m_ToggleRun) m_Speed = toggleRun && toggleRun->isOn() ? m_RunSpeed : m_WalkSpeed;

    bool taggedSlide = m_SlideOnTaggedObjects && onGround && m_Hit.collider && m_Hit.collider->CompareTag("Slide");
    if ((slope > m_SlideLimit && m_SlideWhenOverSlopeLimit) || taggedSlide) {
        glm::vec3 n = m_Hit.normal;
        glm::vec3 t(n.x, -n.y, n.z);
        // Normal (0.6, 0.8, 0) gives t = (0.6, -0.8, 0); removing its part along n and normalising
        // leaves (0.8, -0.6, 0), which points downhill along the surface.
        t = glm::normalize(t - n * glm::dot(t, n));  // orthonormal to the ground
        m_MoveDirection = t * m_SlideSpeed;
        m_PlayerControl = false;
    } else {
        m_MoveDirection = transform()->rotation() * glm::vec3(input.x * diagonal, 0, input.y * diagonal) * m_Speed;
        m_PlayerControl = true;
    }

    // Has to follow the assignment of m_MoveDirection, whose horizontal length the probe reads to
    // tell whether the player is walking.
    bool step = StepProbe();
    if (TouchPlatform()) {
        if (step || InputJump::IsPressed() || jumpQueued_) {
            m_JumpTimer = 0;
            m_MoveDirection.y = m_JumpSpeed;
        } else {
            ++m_JumpTimer;
        }
        return;
    }
    // The timer counts only grounded steps without a jump request, so holding the button does not
    // bounce: it must be released for m_AntiBunnyHopFactor steps first.
    if (!step && !Input::GetButton("Jump") && !jumpQueued_) {
        ++m_JumpTimer;
    } else if (m_JumpTimer >= m_AntiBunnyHopFactor) {
        m_JumpTimer = 0;
        m_MoveDirection.y = m_JumpSpeed;
    }
}

bool PlayerController::StepProbe() const {
    if (!enableAutoJump || m_JumpTimer < m_AntiBunnyHopFactor) return false;
    if (glm::length(glm::vec2(m_MoveDirection.x, m_MoveDirection.z)) <= 0.1f) return false;
    glm::vec3 forward = transform()->forward();
    forward.y = 0;
    if (glm::length(forward) < 1e-6f) return false;
    forward = glm::normalize(forward);
    // The ray starts low on the body, 0.4 of its height below the centre, so that an obstacle at
    // foot level is met.
    glm::vec3 origin = transform()->position() - glm::vec3(0, m_Controller->height * 0.4f, 0);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, forward, hit, autoJumpDistance)) return false;
    float d = hit.point.y - transform()->position().y;
    return d > -1 && d <= autoJumpHeight;
}

void PlayerController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // Stored before the early returns, because GroundedStep needs the point whatever was touched.
    m_ContactPoint = hit.point;
    if (hit.moveDirection.y > 0.7f) return;
    engine::GameObject* other = hit.gameObject();
    if (!other || !m_Controller) return;
    if (other->layer == engine::LayerMask::NameToLayer("Chunk") || other->CompareTag("Chunk")) {
        // A wall normal of (1, 0, 0) pushes 0.02 along x; a floor normal of (0, 1, 0) leaves no
        // push once y is cleared.
        glm::vec3 push = hit.normal * 0.02f;
        push.y = 0;  // a small push away from block walls
        m_Controller->Move(push);
    }
}

void PlayerController::OnFell(float fallDistance) {
    if (fallDistance >= 12) {
        PlayFallSound("fallbig");
        if (World::currentWorld) World::currentWorld->SpawnLandParticles();
    } else if (fallDistance >= 4) {
        PlayFallSound("fallsmall");
    }
}

glm::vec3 PlayerController::SpawnPoint() const {
    World* world = World::currentWorld.get();
    if (!world || !world->world) return {0, 50, 0};
    const int x = world->worldBlockWidth() / 2, z = world->worldBlockWidth() / 2;
    // The highest block a foot can rest on: a cube (plants have no collision, they carry nothing).
    int y = world->world->TopSolidY(x, z);
    while (y > 0 && !blocks::Facts(world->GetBlock(x, y, z)).IsCube()) --y;
    const float halfHeight = m_Controller ? m_Controller->height * 0.5f + m_Controller->skinWidth : 1.0f;
    // Cell z spans z - 1 to z, hence the -0.5. With the top cube at y 20, height 1.8 and skin
    // 0.01, the feet level is 21 and the centre 21.91.
    return glm::vec3(x, y + 1, z) + glm::vec3(0.5f, halfHeight, -0.5f);
}

void PlayerController::RespawnPlayer() {
    glm::vec3 target = SpawnPoint();
    transform()->setPosition(target);
    m_MoveDirection = glm::vec3(0);
    m_Grounded = false;
    // Ends the running fall, so the drop out of the world is not reported at landing; the next
    // airborne step records a new start height.
    m_Falling = false;
    m_JumpTimer = m_AntiBunnyHopFactor;
    engine::Debug::Log("玩家重生到位置: " + FormatVector(target));
}
