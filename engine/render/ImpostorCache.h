// ImpostorCache: the pictures (Impostor) of the objects drawn far away, one per mesh, list of
// materials and picture size (Impostor::kPicture, kFinePicture), baked on first use and again when the mesh
// or a material's colour or picture changes. Entries hold the mesh and materials weakly and go when they do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Impostor.h"

namespace eng {

class Material;
class Mesh;
class MeshRenderer;
class Texture2D;

class ImpostorCache {
  public:
    ImpostorCache();
    ~ImpostorCache();

    // Pictures come with no view drawn (Impostor::Make): the caller draws the views it wants.
    // The renderer's pictures of `texels` a side, or nullptr when it cannot be drawn as one
    // (Impostor::Bake) or its object keeps changing.
    Impostor* For(const MeshRenderer& renderer, int texels);
    // The picture of one submesh drawn with `material` (a RenderSource's draw). The cache cannot hold
    // such a mesh: it tells it from one made later at the same address by its version, vertex count
    // and bounds.
    Impostor* For(const Mesh& mesh, int submesh, const Material& material, int texels);
    std::size_t size() const { return entries_.size() + borrowed_.size(); }
    // The light lit pictures are shaded for (nullptr: none, Impostor::Bake's default). Pictures made
    // under a light that differs by more than a few degrees or a tenth of its ambient share are made
    // again when next asked for; that does not count as their object changing.
    void SetLight(const PictureLight* light);
    // Called once a frame: pictures of a source's meshes not asked for in kKeepFrames frames go (the
    // cache cannot see such a mesh go away).
    void NextFrame();
    static constexpr std::uint64_t kKeepFrames = 600;

  private:
    struct Entry;
    struct Borrowed;
    void DropExpired();

    std::map<std::vector<const void*>, std::unique_ptr<Entry>> entries_;
    std::size_t pruneAt_ = 64;
    std::map<std::vector<const void*>, std::unique_ptr<Borrowed>> borrowed_;
    std::uint64_t frame_ = 0;
    std::optional<PictureLight> light_;
    std::uint64_t lightVersion_ = 0;
};

}  // namespace eng
