#pragma once
// The first-person walker on the player's body: every physics step it turns joystick or
// keyboard input into a velocity relative to the body's facing, with gravity, jumps, automatic
// step-up jumps, sliding and flying, and moves the capsule, kept inside the world's sides;
// every frame right-half touch drags and right-button mouse drags turn the body and tilt the
// camera.
#include <map>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Toggle.h"
#include "player/FixedJoystick.h"

class PlayerIO;

class PlayerController : public engine::Component {
public:
    float m_WalkSpeed = 6;
    float m_RunSpeed = 11;
    bool m_LimitDiagonalSpeed = true;
    bool m_ToggleRun = false;
    float m_JumpSpeed = 8;
    float m_Gravity = 20;
    float m_FallingThreshold = 10;
    bool m_SlideWhenOverSlopeLimit = false;
    bool m_SlideOnTaggedObjects = false;
    float m_SlideSpeed = 12;
    bool m_AirControl = false;
    float m_AntiBumpFactor = 0.75f;
    int m_AntiBunnyHopFactor = 1;
    float mouseSens = 7;
    engine::Ref<engine::Transform> cam;
    bool enableAutoJump = true;
    float autoJumpDistance = 0.7f;
    float autoJumpHeight = 1.2f;
    float autoJumpCheckHeight = 0.5f;
    float angle = 0;
    glm::vec3 m_MoveDirection{0};
    bool m_Grounded = false;
    bool m_Falling = false;
    engine::Ref<engine::CharacterController> m_Controller;
    engine::Ref<engine::Transform> m_Transform;
    float m_Speed = 0;
    engine::RaycastHit m_Hit;
    float m_FallStartLevel = 0;
    float m_SlideLimit = 0;
    float m_RayDistance = 0;
    glm::vec3 m_ContactPoint{0};
    bool m_PlayerControl = false;
    int m_JumpTimer = 0;
    engine::Ref<FixedJoystick> fixedjoystick;
    engine::Ref<engine::ui::Toggle> toggleRun;
    bool controlsEnabled = true;
    static inline std::map<int, engine::Touch> activeTouches;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    void Look();
    void OnFell(float fallDistance);
    // Puts the player on standable ground at the world's spawn column.
    void RespawnPlayer();

private:
    glm::vec2 ReadMoveInput();
    void GroundedStep(glm::vec2 input, float diagonal);
    bool StepProbe() const;
    bool MovementSuspended() const;
    glm::vec2 TouchLook();
    void TurnView(float dx, float dy);
    // Flying: up with the jump key or button, down with Shift or the fly button held.
    void FlyStep(glm::vec2 input, float diagonal);
    void KeepInsideWorld();
    glm::vec3 SpawnPoint() const;
    bool jumpQueued_ = false;  // a jump pressed since the last physics step, however short
    engine::Ref<PlayerIO> io_;  // whose inventory panel stops the movement while shown
};
