// ImpostorCache: lookup by mesh and materials, checks for change, rebakes.
#include "engine/render/ImpostorCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/render/Impostor.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
// An object whose look changed this often since its first picture goes without one.
constexpr int kMaxBakes = 3;
}  // namespace

// Two maps keep pictures under keys made of raw addresses and the picture size, and both For calls
// follow one path: find or create the record, compare what it remembers with the object as it is
// now, and hand back the stored Impostor on a match. Otherwise the old picture is dropped, the new
// look recorded and Impostor::Make called. Shared meshes are tracked through weak pointers, a
// source's meshes by their content and by the frame they were last asked for. SetLight moves
// lightVersion_, which makes records stale without spending their bakes.
struct ImpostorCache::Entry {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t meshVersion = 0;
    struct Seen {
        std::weak_ptr<Material> material;
        Color colour;
        const Texture2D* picture = nullptr;
        std::uint64_t pictureVersion = 0;
    };
    std::vector<Seen> materials;
    std::unique_ptr<Impostor> impostor;
    int bakes = 0;
    std::uint64_t lightVersion = 0;

    // Looked at only when entries_ has grown to pruneAt_, so a dead entry can linger until then.
    // One dead material is enough to drop the whole entry.
    bool Expired() const {
        if (mesh.expired()) return true;
        for (const Seen& s : materials)
            if (s.material.expired()) return true;
        return false;
    }
};

ImpostorCache::ImpostorCache() = default;
ImpostorCache::~ImpostorCache() = default;

// The cache owns the result: the pointer dies when a later call rebuilds this entry or DropExpired
// removes it, so ask again rather than keep it.
Impostor* ImpostorCache::For(const MeshRenderer& renderer, int texels) {
    const auto* filter = renderer.gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return nullptr;
    const std::shared_ptr<Mesh>& mesh = filter->sharedMesh();
    // One material per submesh, the last repeating (MeshRenderer::MaterialFor).
    std::vector<std::shared_ptr<Material>> materials;
    const auto& shared = renderer.sharedMaterials();
    if (shared.empty()) return nullptr;
    // With three submeshes and two materials the list becomes 0, 1, 1.
    for (int s = 0; s < mesh->subMeshCount(); ++s)
        materials.push_back(shared[std::min(static_cast<std::size_t>(s), shared.size() - 1)]);

    // The size travels as a pointer-sized number, so the same object at 64 and at 128 texels has
    // two entries, each with its own bake count.
    std::vector<const void*> key{mesh.get(),
                                 reinterpret_cast<const void*>(static_cast<std::intptr_t>(texels))};
    for (const auto& m : materials)
        key.push_back(m.get());
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        // Pruning comes before the insert, since a fresh Entry has an empty mesh pointer and would
        // count as expired.
        if (entries_.size() >= pruneAt_) DropExpired();
        found = entries_.emplace(std::move(key), std::make_unique<Entry>()).first;
    }
    Entry& entry = *found->second;

    // A mesh or material freed and another made at the same address is a new object, not this one.
    bool same = entry.mesh.lock() == mesh && entry.meshVersion == mesh->contentVersion() &&
                entry.materials.size() == materials.size();
    // A null material matches only a null one, and its colour and picture are not compared.
    for (std::size_t i = 0; same && i < materials.size(); ++i) {
        const Entry::Seen& seen = entry.materials[i];
        const auto picture = materials[i] ? materials[i]->mainTexture() : nullptr;
        same = seen.material.lock() == materials[i] && (!materials[i] || (seen.colour == materials[i]->color() &&
               seen.picture == picture.get() && (!picture || seen.pictureVersion == picture->contentVersion())));
    }
    // The stored result may be nullptr: an object Make refused is not tried again until its look
    // or the light changes.
    if (same && entry.lightVersion == lightVersion_) return entry.impostor.get();
    entry.impostor.reset();
    // A different mesh at a reused address starts with a full allowance of bakes.
    if (entry.mesh.lock() != mesh) entry.bakes = 0;
    // The first picture counts too, so with kMaxBakes at 3 an object gets that one and two more
    // after changes. A change of light alone skips the count.
    if (!same) {
        if (entry.bakes >= kMaxBakes) return nullptr;
        ++entry.bakes;
    }
    entry.lightVersion = lightVersion_;
    entry.mesh = mesh;
    entry.meshVersion = mesh->contentVersion();
    entry.materials.clear();
    std::vector<const Material*> raw;
    for (const auto& m : materials) {
        const auto picture = m ? m->mainTexture() : nullptr;
        entry.materials.push_back(Entry::Seen{m, m ? m->color() : Color(), picture.get(),
                                              picture ? picture->contentVersion() : 0});
        raw.push_back(m.get());
    }
    // The raw pointers need to live only through this call, as Make keeps its own copy of the mesh
    // and materials.
    entry.impostor = Impostor::Make(*mesh, raw, texels, light_ ? &*light_ : nullptr);
    return entry.impostor.get();
}

// What is remembered of a mesh the cache has no ownership of: plain values to compare, and no
// pointer to the mesh or material that could be followed later.
struct ImpostorCache::Borrowed {
    std::uint64_t meshVersion = 0;
    std::size_t vertexCount = 0;
    Vector3 centre, extents;
    Color colour;
    const Texture2D* picture = nullptr;
    std::uint64_t pictureVersion = 0;
    std::unique_ptr<Impostor> impostor;
    int bakes = 0;
    std::uint64_t lastAsked = 0;
    std::uint64_t lightVersion = 0;
};

void ImpostorCache::SetLight(const PictureLight* light) {
    // A dot product above 0.999 allows about 2.5 degrees of turn. Ambient 0.3 may move by 0.03;
    // the floor of 0.05 keeps a tolerance of 0.005 when the ambient is near zero.
    const bool same =
        light ? light_ && Vector3::Dot(light->toSun.normalized(), light_->toSun.normalized()) > 0.999f &&
                    std::abs(light->ambient - light_->ambient) <= 0.1f * std::max(light_->ambient, 0.05f)
              : !light_;
    // light_ keeps the value the pictures were made for, so many small steps add up against it and
    // still trigger a rebake in the end.
    if (same) return;
    light_ = light ? std::optional(*light) : std::nullopt;
    ++lightVersion_;
}

void ImpostorCache::NextFrame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0) return;
    // The sweep runs at multiples of kKeepFrames. A picture last asked for at frame 599 goes at
    // 1200, but one from frame 600 stays then (1200 < 1200 fails) and goes at 1800.
    std::erase_if(borrowed_, [&](const auto& kv) { return kv.second->lastAsked + kKeepFrames < frame_; });
}

Impostor* ImpostorCache::For(const Mesh& mesh, int submesh, const Material& material, int texels) {
    if (submesh < 0 || submesh >= mesh.subMeshCount()) return nullptr;
    std::vector<const void*> key{&mesh, reinterpret_cast<const void*>(static_cast<std::intptr_t>(submesh)),
                                 &material,
                                 reinterpret_cast<const void*>(static_cast<std::intptr_t>(texels))};
    auto& slot = borrowed_[key];
    if (!slot) slot = std::make_unique<Borrowed>();
    Borrowed& b = *slot;
    // Stamped before any early return, so a draw that has used up its bakes keeps its record, and
    // its count, while it is still asked for.
    b.lastAsked = frame_;
    const auto picture = material.mainTexture();
    const std::uint64_t pictureVersion = picture ? picture->contentVersion() : 0;
    const bool sameMesh = b.meshVersion == mesh.contentVersion() && b.vertexCount == mesh.vertices().size() &&
                          b.centre == mesh.bounds().center && b.extents == mesh.bounds().extents;
    const bool same = sameMesh && b.colour == material.color() && b.picture == picture.get() &&
                      b.pictureVersion == pictureVersion;
    if (same && b.lightVersion == lightVersion_) return b.impostor.get();
    b.impostor.reset();
    // The look is left unrecorded on giving up, so later calls with the changed look end here as
    // well.
    if (!same) {
        if (b.bakes >= kMaxBakes) return nullptr;
        ++b.bakes;
    }
    b.lightVersion = lightVersion_;
    b.meshVersion = mesh.contentVersion();
    b.vertexCount = mesh.vertices().size();
    b.centre = mesh.bounds().center;
    b.extents = mesh.bounds().extents;
    b.colour = material.color();
    b.picture = picture.get();
    b.pictureVersion = pictureVersion;
    // Make expects one material per submesh and leaves out those with nullptr: for submesh 1 of 3
    // the list is nullptr, material, nullptr.
    std::vector<const Material*> only(static_cast<std::size_t>(mesh.subMeshCount()), nullptr);
    only[static_cast<std::size_t>(submesh)] = &material;
    b.impostor = Impostor::Make(mesh, only, texels, light_ ? &*light_ : nullptr);
    return b.impostor.get();
}

void ImpostorCache::DropExpired() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second->Expired(); });
    // Doubling keeps sweeps rare as the map grows: with 100 entries left the next one waits for
    // 200, with 20 left for 64.
    pruneAt_ = std::max<std::size_t>(64, entries_.size() * 2);
}

}  // namespace eng
