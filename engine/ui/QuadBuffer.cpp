// Handing buffered interface quads to a DrawList2D.
#include "engine/ui/QuadBuffer.h"

#include <algorithm>

#include "engine/render/DrawList2D.h"

namespace eng {

void QuadBuffer::EmitTo(DrawList2D& list, bool byDepth) {
    if (byDepth) {
        // Sorting is skipped when all depths are equal. On an empty buffer the test never runs, so
        // front() is not reached.
        const bool mixed = std::any_of(quads_.begin(), quads_.end(), [&](const InterfaceQuad& q) {
            return q.depth != quads_.front().depth;
        });
        // Stable, so drawing order survives among equals: depths 0, 1, 0 become 1, 0, 0 with both
        // zeros in their old order. The buffer itself is reordered.
        if (mixed)
            std::stable_sort(
                quads_.begin(), quads_.end(),
                [](const InterfaceQuad& a, const InterfaceQuad& b) { return a.depth > b.depth; });
    }
    for (const InterfaceQuad& q : quads_)
        list.AddQuad(q.corners, q.uv, q.color, q.texture, q.clip);
}

}  // namespace eng
