#include "creatures/FaceCamera.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FaceCamera::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main()) transform()->setRotation(camera->transform()->rotation());
}
