// GestureEnds: one routine stops the body at every gesture's end.
#include "game/core/GestureEnds.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace game {

void GestureEnds::PingPongOnce(eng::Component& owner, eng::Animation& body, eng::AnimationState& clip) {
    clip.SetWrapMode(eng::WrapMode::PingPong);
    const float speed = clip.speed();
    const float seconds = speed > 0 ? 2 * clip.length() / speed : 0;
    const double end = eng::Time::time + static_cast<double>(seconds);
    ends_.insert(std::upper_bound(ends_.begin(), ends_.end(), end), end);
    if (!watching_) owner.StartCoroutine(Watch(body));
}

eng::Routine GestureEnds::Watch(eng::Animation& body) {
    // A routine stopped or gone with its creature takes the ends it watched along, as the routines of
    // single gestures would go.
    struct Watching {
        GestureEnds& self;
        explicit Watching(GestureEnds& s) : self(s) { self.watching_ = true; }
        ~Watching() {
            self.watching_ = false;
            self.ends_.clear();
        }
    } watching(*this);
    while (!ends_.empty()) {
        // This frame's routine step if it is still to come, else the next frame's: where a wait for
        // the gesture's own time would end.
        co_await eng::WaitSeconds{0};
        bool ended = false;
        while (!ends_.empty() && eng::WaitSeconds::Reached(ends_.front())) {
            ends_.pop_front();
            ended = true;
        }
        if (ended) body.Stop();
    }
}

}  // namespace game
