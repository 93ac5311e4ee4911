// Canvas set-up.
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/InterfaceScale.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Nothing is cached here; each call works from the current referenceResolution.
float Canvas::scaleFactor() const {
    return InterfaceScale::ForScreen(referenceResolution);
}

void Canvas::Awake() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    // A RectTransform already on the object is reused, and one is added only when there is none.
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    rt->Stretch();
}

}  // namespace eng
