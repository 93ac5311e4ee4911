// FaceCulling: whether the view draws a batch with the triangles facing away from the camera left out.
#pragma once

#include <span>

#include "engine/math/Matrix4x4.h"

namespace eng {

class Material;

// True when `material` is one-sided, RenderTuning::backFaceCulling is on and no model matrix mirrors
// the mesh: a mirrored instance turns its triangles' winding round, so culling would leave out its
// outside instead of its inside, and such a batch is drawn two-sided.
bool CullsBackFaces(const Material& material, std::span<const Matrix4x4> models);

}  // namespace eng
