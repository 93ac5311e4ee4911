// Handing buffered interface quads to a DrawList2D.
#include "engine/ui/QuadBuffer.h"

#include <algorithm>
#include <functional>

#include "engine/render/DrawList2D.h"

namespace eng {

// Collects quads with their textures and replays them into a DrawList2D. Add stores a slot number
// in each quad, trying the last used slot before searching, and EmitTo turns it back into the
// shared pointer, so emitting has to come before Clear. Slot 0 stays the null texture, which keeps
// the first lookup valid in an empty buffer.
std::uint32_t QuadBuffer::SlotOf(const std::shared_ptr<Texture2D>& texture) {
    if (textures_[lastSlot_] == texture) return lastSlot_;
    const auto it = std::find(textures_.begin(), textures_.end(), texture);
    lastSlot_ = static_cast<std::uint32_t>(it - textures_.begin());
    if (it == textures_.end()) textures_.push_back(texture);
    return lastSlot_;
}

void QuadBuffer::Add(InterfaceQuad quad, const std::shared_ptr<Texture2D>& texture) {
    quad.texture = texture.get();
    quad.textureSlot = SlotOf(texture);
    quads_.push_back(quad);
}

void QuadBuffer::Clear() {
    quads_.clear();
    // Keeps slot 0 and releases the rest; lastSlot_ must go back to 0 or it could index past the
    // end.
    textures_.resize(1);
    lastSlot_ = 0;
}

void QuadBuffer::EmitTo(DrawList2D& list, bool byDepth) {
    depths_.clear();
    if (byDepth)
        for (const InterfaceQuad& q : quads_)
            if (std::find(depths_.begin(), depths_.end(), q.depth) == depths_.end())
                depths_.push_back(q.depth);
    // Without byDepth the list of depths is empty, so this branch also serves plain drawing order.
    if (depths_.size() <= 1) {
        for (const InterfaceQuad& q : quads_)
            list.AddQuad(q.corners, q.uv, q.color, textures_[q.textureSlot], q.clip);
        return;
    }
    // A pass draws at a few depths: one walk per depth keeps the drawing order inside each without
    // moving the quads about; many depths sort the quads' places instead.
    constexpr std::size_t kWalkedDepths = 8;
    if (depths_.size() <= kWalkedDepths) {
        // Depths 0, 5, 2 are walked as 5, 2, 0, putting depth 0 on top.
        std::sort(depths_.begin(), depths_.end(), std::greater<>());
        for (int depth : depths_)
            for (const InterfaceQuad& q : quads_)
                if (q.depth == depth)
                    list.AddQuad(q.corners, q.uv, q.color, textures_[q.textureSlot], q.clip);
        return;
    }
    order_.resize(quads_.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<std::uint32_t>(i);
    // Stability matters: quads of equal depth must stay in the order they were added.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return quads_[a].depth > quads_[b].depth; });
    for (std::uint32_t i : order_) {
        const InterfaceQuad& q = quads_[i];
        list.AddQuad(q.corners, q.uv, q.color, textures_[q.textureSlot], q.clip);
    }
}

}  // namespace eng
