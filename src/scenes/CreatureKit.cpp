/*
 * Turns creature records into box-model templates and hands them to a spawner. AddCreatureSpawner
 * loads the records and wraps them with CreatureFrom, whose factory function builds body, head and
 * legs with Box, adds the health bar, then the Animator and the IEnemy. Object names tie the parts
 * together: LegMotions writes curves for "head" and "leg0" upwards, so CreatureFrom has to give
 * its boxes those same names or the motion has nothing to move. The body colour is used again for
 * the death burst.
 */
#include "scenes/CreatureKit.h"

#include <memory>
#include <string>

#include "creatures/AStarManager.h"
#include "creatures/CreatureData.h"
#include "creatures/EnemyCreator.h"
#include "creatures/FaceCamera.h"
#include "creatures/IEnemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "scenes/GameWorldKit.h"
#include "scenes/UiKit.h"
#include "ui/SoundManager.h"

namespace scenes {

using namespace engine;

namespace {

// A box of `size` whose bottom face's centre is the object's origin, in the creature's own colour.
GameObject* Box(const std::string& name, Transform* parent, glm::vec3 at, glm::vec3 size, Color color) {
    GameObject* pivot = GameObject::Create(name);
    pivot->transform()->SetParent(parent, false);
    pivot->transform()->setLocalPosition(at);
    GameObject* box = GameObject::Create(name + "Box");
    box->transform()->SetParent(pivot->transform(), false);
    // BoxMesh is centred on its own origin, so lowering it by half its height puts the top face at
    // the pivot and the box hangs below it. A leg 0.5 long placed at height 0.5 reaches from 0.5
    // down to 0, and turning the pivot swings it from its upper end.
    box->transform()->setLocalPosition({0, -size.y * 0.5f, 0});
    box->AddComponent<MeshFilter>()->sharedMesh = BoxMesh(size);
    auto material = Material::Create(ShaderKind::Lit);
    material->setColor(color);
    box->AddComponent<MeshRenderer>()->sharedMaterials = {material};
    return pivot;
}

// Legs swing about their hips: "WALK" slowly, "RUN" quickly, "IDLE" still with a nodding head.
std::shared_ptr<AnimatorController> LegMotions(int legs) {
    // One stride per period: WALK, with period 0.8 and 30 degrees, takes leg0 through 0 at time 0,
    // +30 at 0.2, -30 at 0.6 and back to 0 at 0.8. The last key equals the first, so the loop
    // closes without a jump.
    auto swing = [legs](const std::string& name, float period, float degrees) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        clip->wrapMode = WrapMode::Loop;
        for (int i = 0; i < legs; ++i) {
            // Diagonal pairs move together: legs 0 and 3 forward while 1 and 2 go back.
            const float sign = (i == 0 || i == 3) ? 1.0f : -1.0f;
            AnimationCurve curve;
            curve.AddKey(0, 0);
            curve.AddKey(period * 0.25f, sign * degrees);
            curve.AddKey(period * 0.75f, -sign * degrees);
            curve.AddKey(period, 0);
            clip->SetCurve("leg" + std::to_string(i), AnimatedProperty::LocalEulerX, curve);
        }
        return clip;
    };
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "IDLE";
    idle->wrapMode = WrapMode::Loop;
    // The idle clip keys the legs as well, at a constant 0 over the same two seconds as the nod,
    // so the clip itself holds the standing pose.
    for (int i = 0; i < legs; ++i)
        idle->SetCurve("leg" + std::to_string(i), AnimatedProperty::LocalEulerX, AnimationCurve::Constant(0, 2, 0));
    AnimationCurve nod;
    nod.AddKey(0, 0);
    nod.AddKey(1, 8);
    nod.AddKey(2, 0);
    idle->SetCurve("head", AnimatedProperty::LocalEulerX, nod);

    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("IDLE", idle);
    controller->AddState("WALK", swing("WALK", 0.8f, 30));
    controller->AddState("RUN", swing("RUN", 0.45f, 45));
    controller->defaultState = "IDLE";
    return controller;
}

// The health bar: a world-space canvas above the creature that turns to the camera.
void AddHealthBar(GameObject* creature, float height) {
    GameObject* bar = engine::ui::CreateUIObject("HealthBar", creature);
    bar->transform()->setLocalPosition({0, height, 0});
    // The bar is laid out in interface units and then shrunk: 100 by 12 at a scale of 0.008 is 0.8
    // by 0.096 in the creature's units.
    bar->transform()->setLocalScale(glm::vec3(0.008f));
    bar->AddComponent<engine::ui::Canvas>()->renderMode = engine::ui::Canvas::RenderMode::WorldSpace;
    bar->GetComponent<engine::ui::RectTransform>()->sizeDelta = {100, 12};
    bar->AddComponent<FaceCamera>();

    GameObject* back = engine::ui::CreateUIObject("Background", bar);
    ui::Stretch(back);
    back->AddComponent<engine::ui::Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.75f);
    GameObject* fill = engine::ui::CreateUIObject("Fill", back);
    ui::Stretch(fill);
    fill->AddComponent<engine::ui::Image>()->color = Color(0.85f, 0.15f, 0.12f, 1);
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    slider->fillRect = fill->GetComponent<engine::ui::RectTransform>();
    slider->setValue(1);
    // This has to follow the creation of both images, because it finds them by searching under the
    // bar. With raycastTarget off, the bar does not catch presses aimed at what lies behind it.
    for (engine::ui::Graphic* g : bar->GetComponentsInChildren<engine::ui::Graphic>()) g->raycastTarget = false;
}

// A burst in the creature's colour and its death cry.
Template DeathEffect(Color color) {
    // Made once, outside the factory function, so the bursts of one creature template share a
    // single material.
    auto material = Material::Create(ShaderKind::Particle);
    return Template{[material, color] {
        // The cry is played while the burst is being built, so the two start together. Without a
        // sound manager the burst still appears, silently.
        if (SoundManager::SOUND_MANAGER) SoundManager::SOUND_MANAGER->PlayAudio("creature_death", 0.7f);
        auto* obj = GameObject::Create("CreatureDeath");
        obj->AddComponent<ParticleSystem>([&](ParticleSystem& p) {
            p.sharedMaterials = {material};
            p.startColor = color;
            p.burstCount = 40;
            p.startSpeed = {1.5f, 4.0f};
            p.startSize = {0.1f, 0.22f};
            p.shape = ParticleShape::Sphere;
            p.shapeRadius = 0.4f;
            p.duration = 0.8f;
            p.textureFraction = 1;
            p.destroyWhenFinished = true;
        });
        return obj;
    }};
}

}  // namespace

Template CreatureFrom(const CreatureTemplate& t, Template drop) {
    // The record and the drop are captured by value: the factory function runs later, when the
    // caller's record may be gone.
    return Template{[t, drop] {
        const CreatureModel& m = t.model;
        GameObject* root = GameObject::Create(t.name);
        root->tag = t.friendly ? "Animal" : "Enemy";
        const bool upright = m.legs == 2;
        const float hip = m.legLength;
        // Four-legged: the body lies over the legs, the head in front; upright: the body stands
        // on the legs, the head on top.
        Box("body", root->transform(), {0, hip + m.body.y, 0}, m.body, m.bodyColor);
        // Boxes hang from their position, so headAt is the top of the head. With legLength 0.5,
        // body height 0.5 and length 1, and a head of 0.4 each way, a four-legged creature gets y
        // = 0.5 + 0.5 + 0.12 = 1.12 and z = 0.5 + 0.16 = 0.66. The head's back face is then at
        // 0.46, sunk 0.04 into the body, which leaves no gap.
        const glm::vec3 headAt = upright ? glm::vec3(0, hip + m.body.y + m.head.y, 0)
                                         : glm::vec3(0, hip + m.body.y + m.head.y * 0.3f, m.body.z * 0.5f + m.head.z * 0.4f);
        Box("head", root->transform(), headAt, m.head, m.headColor);
        // Half the body less half a leg makes the outer leg faces flush with the body's sides.
        const float x = m.body.x * 0.5f - m.legWidth * 0.5f;
        const float z = upright ? 0.0f : m.body.z * 0.5f - m.legWidth * 0.5f;
        // The order matters to LegMotions: entries 0 and 3 are diagonal opposites, as are 1 and 2.
        // An upright creature uses the first two, one on either side with z at 0. The table has
        // four entries, so a model's legs must not exceed 4.
        const glm::vec3 hips[4] = {{x, hip, z}, {-x, hip, z}, {x, hip, -z}, {-x, hip, -z}};
        for (int i = 0; i < m.legs; ++i)
            Box("leg" + std::to_string(i), root->transform(), hips[i], {m.legWidth, m.legLength, m.legWidth}, m.legColor);
        // headAt.y is the top of the head, so the bar floats 0.35 above it for both body shapes.
        AddHealthBar(root, headAt.y + 0.35f);

        root->AddComponent<Animator>()->runtimeAnimatorController = LegMotions(m.legs);
        root->AddComponent<IEnemy>([&](IEnemy& e) {
            e.friendly = t.friendly;
            e.walkSpeed = t.walkSpeed;
            e.runSpeed = t.runSpeed;
            e.maxBlood = t.maxBlood;
            e.attacks = t.attacks;
            e.defence = t.defence;
            e.attackDistance = t.attackDistance;
            e.dropList = t.dropList;
            e.drop = drop;
            e.deathEffect = DeathEffect(m.bodyColor);
        });
        return root;
    }};
}

EnemyCreator* AddCreatureSpawner(Template drop) {
    const CreatureTemplates templates = creaturedata::Load();
    GameObject* obj = GameObject::Create("EnemyCreator");
    obj->AddComponent<AStarManager>();
    return obj->AddComponent<EnemyCreator>([&](EnemyCreator& c) {
        // CreatureFrom copies the record into its template, so nothing points into the local
        // `templates` after this function returns.
        for (const CreatureTemplate& t : templates.friendly) c.Friend.push_back(CreatureFrom(t, drop));
        for (const CreatureTemplate& t : templates.hostile) c.Enemy.push_back(CreatureFrom(t, drop));
    });
}

}  // namespace scenes
