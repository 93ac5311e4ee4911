// RenderSource: a component that draws something other than a MeshRenderer (terrain chunks, plant
// and grass batches). The Renderer asks every enabled source on an active object, per camera and only
// with a real device, for its draws; they then join the camera's opaque and transparent lists.
#pragma once

#include <span>

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/math/Matrix4x4.h"

namespace eng {

class Camera;
class Material;
class Mesh;

// Where a source hands its draws. Mesh, material and matrices must stay alive and unchanged until
// the source is next asked (the camera is drawn right after collecting).
class RenderSink {
  public:
    virtual ~RenderSink() = default;
    // One draw of `submesh` per model matrix.
    virtual void Add(const Mesh& mesh, int submesh, const Material& material,
                     std::span<const Matrix4x4> models) = 0;
};

class RenderSource : public Component {
  public:
    virtual void CollectDraws(const Camera& camera, RenderSink& sink) = 0;

  private:
    Registered<RenderSource> registered_{this};
};

}  // namespace eng
