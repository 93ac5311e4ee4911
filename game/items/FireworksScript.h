// FireworksScript: the sparkle burst shown when a creature changes kind, a leaf is taken or a new
// wing picture arrives. It tinkles once where it starts; the particles live on the template.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace eng {
class AudioClip;
}

namespace game {

class FireworksScript : public eng::Component {
  public:
    std::shared_ptr<eng::AudioClip> pTinkles;

    void Start() override;
};

}  // namespace game
