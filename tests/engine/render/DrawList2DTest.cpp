// DrawList2D: batching of quads into commands and the corner-to-uv mapping the interfaces rely on.
#include <gtest/gtest.h>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

TEST(DrawList2DTest, BatchesRunsOfSameTextureAndClipAndMapsUvTopToTop) {
    auto a = std::make_shared<Texture2D>(4, 4);
    auto b = std::make_shared<Texture2D>(4, 4);
    const Vector2 corners[4] = {Vector2(10, 20), Vector2(30, 20), Vector2(30, 40), Vector2(10, 40)};
    const Rect full(0, 0, 1, 1), noClip(0, 0, -1, -1), clip(0, 0, 100, 100);

    DrawList2D list;
    list.AddQuad(corners, Rect(0.25f, 0.5f, 0.5f, 0.25f), Color(1, 1, 1, 1), a, noClip);
    list.AddQuad(corners, full, Color(1, 1, 1, 1), a, noClip);  // joins the first command
    list.AddQuad(corners, full, Color(1, 1, 1, 1), b, noClip);  // new texture
    list.AddQuad(corners, full, Color(1, 1, 1, 1), b, clip);    // new clip
    list.AddQuad(corners, full, Color(1, 0, 0, 1), nullptr, clip);

    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[1].firstIndex, 12u);
    EXPECT_EQ(list.commands()[3].texture, nullptr);
    EXPECT_EQ(list.vertices().size(), 20u);
    ASSERT_EQ(list.indices().size(), 30u);
    EXPECT_EQ(list.indices()[29], 19u);

    // Top-left corner takes the uv rect's top-left (x, y + height); bottom-right its (x + width, y).
    EXPECT_FLOAT_EQ(list.vertices()[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(list.vertices()[0].uv.y, 0.75f);
    EXPECT_FLOAT_EQ(list.vertices()[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(list.vertices()[2].uv.y, 0.5f);

    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.vertices().empty());
}

}  // namespace
}  // namespace eng
