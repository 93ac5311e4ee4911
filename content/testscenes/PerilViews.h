// Three views of the gardens' perils for pictures and for looking at them: "candle view" (a candle
// flame of Jardin de Nuit at night, close up), "spider view" (a spider climbing a flower stem in Old
// Sycamore) and "underwater view" (Golden Pond's pond seen from below its surface). Each builds the
// whole garden and then places the main camera.
#pragma once

namespace content {

void RegisterPerilViews();

}  // namespace content
