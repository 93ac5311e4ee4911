// TextMesh: text standing in the world (labels over things, counters on checkpoints), built as a mesh
// of glyph quads from the interface font's atlas. It puts a MeshFilter and a MeshRenderer on its
// object when it starts and rebuilds the mesh whenever the text changes. The text lies in the
// object's x-y plane, reading along +x, centred on the object, seen from its -z side.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

class Font;
class Material;
class Mesh;

class TextMesh : public Component {
  public:
    std::string text;
    float characterHeight = 1;  // world units of one line
    Color color = Color::white();
    int fontPixels = 40;  // size the glyphs are rasterised at: sharper text, a larger atlas above 40

    void Start() override;
    void LateUpdate() override;

    // Builds the mesh for the current text now (Start and LateUpdate call it when needed).
    void Rebuild();
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    // Glyph quads of the last build.
    int quadCount() const { return quads_; }

  private:
    void EnsureParts();

    std::shared_ptr<Font> font_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::string built_;
    Color builtColor_;
    bool everBuilt_ = false;
    int quads_ = 0;
};

}  // namespace eng
