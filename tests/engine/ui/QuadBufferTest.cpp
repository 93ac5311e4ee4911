// Buffered interface quads handed to the draw list: drawn deepest first and in drawing order among
// equal depths, whether a pass draws at a few depths or many, each with the texture it was drawn
// with even when nothing else holds that texture any more.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/QuadBuffer.h"

namespace eng {
namespace {

TEST(QuadBuffer, EmitsDeepestFirstInDrawingOrderWithTheTexturesDrawnWith) {
    struct Case {
        std::vector<int> depths;
        bool byDepth;
        std::vector<int> order;  // the quads as they reach the draw list
    };
    const std::vector<Case> cases = {
        {{2, 0, 1, 2, 0}, true, {0, 3, 2, 1, 4}},
        {{2, 0, 1, 2, 0}, false, {0, 1, 2, 3, 4}},
        {{3, 3, 3}, true, {0, 1, 2}},
        // More depths than are walked one by one.
        {{5, 9, 0, 7, 1, 8, 2, 6, 3, 4, 9, 0}, true, {1, 10, 5, 3, 7, 0, 9, 8, 6, 4, 2, 11}},
    };
    for (const Case& c : cases) {
        QuadBuffer buffer;
        std::vector<const Texture2D*> drawnWith;
        for (std::size_t i = 0; i < c.depths.size(); ++i) {
            // Every third quad a plain colour, the others each a texture only the buffer keeps.
            auto texture = i % 3 == 2 ? nullptr : std::make_shared<Texture2D>(4, 4);
            InterfaceQuad q;
            q.color = Color(static_cast<float>(i), 0, 0, 1);
            q.depth = c.depths[i];
            buffer.Add(q, texture);
            drawnWith.push_back(texture.get());
        }
        DrawList2D list;
        buffer.EmitTo(list, c.byDepth);
        ASSERT_EQ(list.vertices().size(), 4 * c.order.size());
        std::vector<int> order;
        for (std::size_t v = 0; v < list.vertices().size(); v += 4)
            order.push_back(static_cast<int>(list.vertices()[v].color.r));
        EXPECT_EQ(order, c.order);
        std::size_t quad = 0;
        for (const DrawCommand2D& command : list.commands())
            for (std::uint32_t n = 0; n < command.indexCount; n += 6, ++quad) {
                const int drawn = order[quad];
                EXPECT_EQ(command.texture.get(), drawnWith[static_cast<std::size_t>(drawn)]) << drawn;
                if (command.texture) {
                    EXPECT_EQ(command.texture->width(), 4);
                }
            }
        EXPECT_EQ(quad, c.order.size());
        buffer.Clear();
        EXPECT_TRUE(buffer.quads().empty());
    }
}

}  // namespace
}  // namespace eng
