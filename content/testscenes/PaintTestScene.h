// The "paint test" scene: a plain butterfly with the wing painting window, for painting by hand,
// input scripts and screenshots.
#pragma once

namespace content {

void RegisterPaintTestScene();

}  // namespace content
