// GestureEnds: when a creature's body gestures end, watched by one routine. Each gesture plays its
// clip forth and back once, and the body stops at its end, wherever that falls among the others' ends,
// as if every gesture waited on its own; a creature that plays a gesture every frame (an idle
// butterfly) carries one routine instead of hundreds.
#pragma once

#include <deque>

#include "engine/core/Routine.h"

namespace eng {
class Animation;
class AnimationState;
class Component;
}  // namespace eng

namespace game {

class GestureEnds {
  public:
    GestureEnds() = default;
    GestureEnds(const GestureEnds&) = delete;
    GestureEnds& operator=(const GestureEnds&) = delete;

    // Sets `clip` of `body` to play forth and back, and stops `body` once that is over (2 x its
    // length at its speed; at once for a speed of 0 or less). The watching routine runs on `owner`,
    // the component this belongs to.
    void PingPongOnce(eng::Component& owner, eng::Animation& body, eng::AnimationState& clip);
    bool watching() const { return watching_; }
    std::size_t pending() const { return ends_.size(); }

  private:
    eng::Routine Watch(eng::Animation& body);
    std::deque<double> ends_;  // game times, earliest first
    bool watching_ = false;
};

}  // namespace game
