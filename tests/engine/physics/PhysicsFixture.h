#pragma once
// A runtime with a physics system, and the pieces the physics tests build their worlds from.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlockMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { rt.AddSystem(std::make_shared<engine::PhysicsSystem>()); }

    // A chunk-like object with a mesh collider over the cells.
    engine::MeshCollider* Blocks(const std::vector<glm::ivec3>& cells, const std::string& name = "chunk") {
        auto* obj = engine::GameObject::Create(name);
        obj->tag = "Chunk";
        obj->layer = engine::LayerMask::NameToLayer("Chunk");
        return obj->AddComponent<engine::MeshCollider>(
            [&](engine::MeshCollider& m) { m.sharedMesh = blockmesh::CellsMesh(cells); });
    }

    // Whole frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(engine::Time::fixedDeltaTime);
    }

    engine::Runtime rt;
};
