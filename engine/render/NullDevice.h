// NullDevice: the headless render device. It draws nothing and holds no GPU state, so headless runs,
// servers and tests link the renderer without a GL context.
#pragma once

#include "engine/render/RenderDevice.h"

namespace eng {

class NullDevice : public RenderDevice {
  public:
    const char* name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int, int) override {}
    void BeginView(const ViewData&) override {}
    void DrawMesh(const Mesh&, int, const Material&, std::span<const Matrix4x4>) override {}
    void DrawInterface(const DrawList2D&, int, int) override {}
    bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }
};

}  // namespace eng
