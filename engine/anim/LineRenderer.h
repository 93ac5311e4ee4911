// LineRenderer: a Component holding a polyline drawn as a camera-facing strip whose width and colour
// run from the start values at the first point to the end values at the last.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/EffectMesh.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {

class Material;

struct StripVertex {
    Vector3 position;  // world space
    Color color;
    float u = 0;  // 0 at the first point, 1 at the last (v is 0 on one edge, 1 on the other)
    float v = 0;
};

class LineRenderer : public Component {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (Get returns the zero vector).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    const Color& startColor() const { return startColor_; }
    const Color& endColor() const { return endColor_; }
    void SetColors(const Color& start, const Color& end) {
        startColor_ = start;
        endColor_ = end;
    }
    // Points in world space, or in this object's local space (moving with it).
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // Two vertices per point (left and right edge as seen from the camera), in point order; a strip
    // of 2·n vertices, or nothing for fewer than two points. Replaces `out`'s contents.
    void BuildStrip(const Vector3& cameraPosition, std::vector<StripVertex>& out) const;
    // Rebuilds the drawn strip facing a camera at this position (the AnimationSystem does it each
    // frame). Without a material, an unlit one of its own that shows the vertex colours.
    void UpdateDrawing(const Vector3& cameraPosition);

    void Awake() override;

  private:
    std::vector<Vector3> positions_;
    float startWidth_ = 1;
    float endWidth_ = 1;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    bool useWorldSpace_ = true;
    std::shared_ptr<Material> material_;
    std::vector<StripVertex> strip_;
    EffectMesh drawing_;
};

}  // namespace eng
