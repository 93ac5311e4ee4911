// Trail: a ribbon behind its object that fades with age. Points are added as the object moves or
// turns, dropped when older than lifeTime, and the ribbon coarsens once it holds many points.
// Once emission stops it fades out and removes itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace eng

namespace game {

class Trail : public eng::Component {
  public:
    std::shared_ptr<eng::Material> material;
    bool emit = true;
    float lifeTime = 1;
    std::vector<eng::Color> colors;
    std::vector<float> widths;
    float maxAngle = 2;
    float minVertexDistance = 0.1f;
    float maxVertexDistance = 1;
    float optimizeAngleInterval = 0.1f;
    float optimizeDistanceInterval = 0.05f;
    int optimizeCount = 30;

    struct Point {
        double timeCreated = 0;
        eng::Vector3 position;
        eng::Quaternion rotation;
    };

    // Newest first.
    std::size_t pointCount() const { return points_.size(); }
    const Point& point(std::size_t newestFirst) const { return points_[points_.size() - 1 - newestFirst]; }
    const std::shared_ptr<eng::Mesh>& mesh() const { return mesh_; }
    eng::GameObject* trailObject() const { return trailObject_.Get(); }
    // The private material copy the ribbon is drawn with.
    const std::shared_ptr<eng::Material>& ribbonMaterial() const { return ownMaterial_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DropExpired(double now);
    void Coarsen();
    void AddOrUpdatePoints(double now);
    void AddPoint(double now);
    void RebuildMesh(double now);
    void FadeOut();
    void RemoveSelf();
    eng::Color ColorAt(float ageRatio) const;
    float WidthAt(float ageRatio) const;

    // Oldest at the front, newest at the back, so adding a point costs nothing per frame.
    std::vector<Point> points_;
    bool emissionDone_ = false;
    float fadeRate_ = 1;
    eng::Ref<eng::GameObject> trailObject_;
    eng::MeshRenderer* renderer_ = nullptr;
    std::shared_ptr<eng::Mesh> mesh_;
    std::shared_ptr<eng::Material> ownMaterial_;
};

}  // namespace game
