// The pictures of the room buttons (one per garden) and the title cover.
#pragma once

#include <memory>

#include "content/gardens/GardenNames.h"

namespace eng {
class Texture2D;
}

namespace content {

// 256 x 128: the garden's sky over a strip of its ground with a few flower heads in its colours.
std::shared_ptr<eng::Texture2D> MakeRoomPicture(Garden garden);
// 512 x 256: a butterfly in the default pattern over a warm meadow.
std::shared_ptr<eng::Texture2D> MakeTitleCover();

}  // namespace content
