/*
 * Rules out culling by material and tuning switch before it looks at the model matrices'
 * determinants.
 */
#include "engine/render/FaceCulling.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/RenderTuning.h"

namespace eng {

bool CullsBackFaces(const Material& material, std::span<const Matrix4x4> models) {
    if (material.twoSided() || !RenderTuning::backFaceCulling) return false;
    // Scale (-1, 1, 1) has determinant -1 and fails; a zero determinant fails too, an empty span
    // passes.
    return std::all_of(models.begin(), models.end(), [](const Matrix4x4& m) { return m.determinant() > 0; });
}

}  // namespace eng
