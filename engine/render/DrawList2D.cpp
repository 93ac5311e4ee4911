// DrawList2D: quads are appended to one vertex/index stream; consecutive quads with the same texture
// and clip share a command, so a frame of interface is a handful of draw calls.
#include "engine/render/DrawList2D.h"

namespace eng {
namespace {

bool SameClip(const Rect& a, const Rect& b) {
    const bool aNone = a.width < 0, bNone = b.width < 0;
    if (aNone || bNone) return aNone == bNone;
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void DrawList2D::AddQuad(const Vector2 corners[4], const Rect& uv, const Color& color,
                         std::shared_ptr<Texture2D> texture, const Rect& clip) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // uv is in texture coordinates (origin bottom-left): its top edge (y + height) meets the top corners.
    const Vector2 uvs[4] = {Vector2(uv.x, uv.y + uv.height), Vector2(uv.x + uv.width, uv.y + uv.height),
                            Vector2(uv.x + uv.width, uv.y), Vector2(uv.x, uv.y)};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(Vertex2D{corners[i], uvs[i], color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);

    if (!commands_.empty() && commands_.back().texture == texture && SameClip(commands_.back().clip, clip)) {
        commands_.back().indexCount += 6;
        return;
    }
    commands_.push_back(
        DrawCommand2D{std::move(texture), clip, static_cast<std::uint32_t>(indices_.size() - 6), 6});
}

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

}  // namespace eng
