/*
 * Copies the light's view and projection and inverts the view once, here.
 */
#include "scene/shadow_map_camera.h"

namespace tolvek {

ShadowMapCamera::ShadowMapCamera(const Matrix4d& view, const Matrix4d& projection)
    : view_(view), projection_(projection) {
  view_.get_inverse(inverse_view_);
}

}  // namespace tolvek
