// SelfDestruct.
#include "content/models/SelfDestruct.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace content {

// Start passes lifetime to the world's delayed Destroy once, so set it beforehand.
void SelfDestruct::Start() {
    gameObject().world().Destroy(&gameObject(), lifetime);
}

}  // namespace content
