// Material: which shader draws a surface and its named inputs (textures "_MainTex", colours "_Color",
// "_TintColor", floats). Renderers share one Material until one asks for its own copy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace eng {

class Texture2D;

// Lit: ambient + lights + fog, opaque. Unlit: colour x texture (+ fog), opaque. Transparent: lit and
// alpha-blended, drawn after opaque back to front. Additive: unlit, adds "_TintColor" x texture, drawn
// with the transparent pass. Terrain: lit, its "_MainTex" tiled by the "_Tiling" float; with a
// "_Control" texture it blends "_Splat0".."_Splat3" by the control map's r, g, b, a weights instead,
// each layer placed by the colour "_SplatST<i>" (x, y repeats over the terrain; z, w offset).
// Water: a surface of its own, drawn with the transparent pass: "_Color" is the water body (alpha:
// its opacity where deep), "_SkyColor" what it mirrors at grazing angles (the camera's background
// when unset), "_DepthMap" the water's depth over the ground in its r channel ("_DepthRange" units
// at 1), placed by "_DepthST" = (scale x, scale z, offset x, offset z) from world x, z; the surface
// fades out where the depth reaches 0. Without a depth map the water is deep everywhere.
// Any kind: a "_Cutoff" float above 0 cuts out texels whose alpha is below it (billboards).
enum class ShaderKind { Lit, Unlit, Transparent, Additive, Terrain, Water };

class Material {
  public:
    // Render queues: lower draws first; 3000 and above are sorted back to front.
    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueTransparent = 3000;

    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = "Material");

    std::string name;

    ShaderKind shader() const { return shader_; }
    // Also resets the render queue to the shader's default.
    void SetShader(ShaderKind shader);
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool IsTransparent() const { return renderQueue_ >= kQueueTransparent; }

    // Two-sided (the default): triangles are drawn whichever way they face, as thin surfaces (petals,
    // leaves, wings) need. A closed solid, or ground only ever seen from above, is one-sided: the
    // view leaves out its triangles facing away from the camera (see CullsBackFaces).
    bool twoSided() const { return twoSided_; }
    void SetTwoSided(bool twoSided) { twoSided_ = twoSided; }

    // "_MainTex" and "_Color" are what most shaders read.
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture("_MainTex", std::move(texture)); }
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }

    // Unknown names give nullptr, white ("_Color", "_TintColor" default to white) and 0.
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    void SetTexture(std::string name, std::shared_ptr<Texture2D> texture);
    bool HasTexture(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    void SetColor(std::string name, const Color& color);
    bool HasColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string name, float value);

    // A copy with the same shader, queue, sides and inputs (textures are shared, not copied), named
    // "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

  private:
    ShaderKind shader_;
    int renderQueue_;
    bool twoSided_ = true;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace eng
