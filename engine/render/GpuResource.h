// GpuResource: what a render device keeps beside a CPU-side asset (a GL texture, a vertex buffer).
// The asset owns it, so the GPU copy goes away with the asset; the device recognises its own kind.
#pragma once

namespace eng {

class GpuResource {
  public:
    virtual ~GpuResource() = default;
};

}  // namespace eng
