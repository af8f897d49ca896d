#include "creatures/FaceCamera.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FaceCamera::LateUpdate() {
    if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = engine::Camera::main();
    if (camera_) transform()->setRotation(camera_->transform()->rotation());
}
