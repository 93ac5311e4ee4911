// Animation: clip states, cross-fades, per-step time advance, layered pose blending and events.
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

// Blends the enabled clip states into one pose per Step. Play, CrossFade, Blend and Stop change
// only the states; Step then binds curves to channels, advances times and fades, has SamplePose
// mix and write the pose, stops finished clips, and sends events last. A channel is one property
// of one object, shared by the states that animate it, and it keeps the rest pose. The counter
// steps_ marks when a state started, so a new clip shows its first frame before time moves.
void Animation::Awake() {
    AnimationSystem::Install(gameObject().world()).Register(*this);
}

// commanded_ is set by starting or stopping clips, so a command given before Start wins over
// automatic play, even when that command was Stop.
void Animation::Start() {
    if (playAutomatically_ && !commanded_ && defaultClip_) Play(defaultClip_->name());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) {
        Log::Warning("Animation on \"" + gameObject().name() + "\": AddClip without a clip");
        return;
    }
    // The name must be taken before the clip is moved into the state below.
    if (name.empty()) name = clip->name();
    auto state = std::make_unique<AnimationState>(*this, name, std::move(clip));
    for (auto& s : states_)
        if (s->name() == name) {
            // Replacing destroys the old state, so pointers to it from GetState end here. Other
            // states keep their address, because the list holds them by unique_ptr.
            s = std::move(state);
            bindingsDirty_ = true;
            return;
        }
    states_.push_back(std::move(state));
    bindingsDirty_ = true;
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
    bindingsDirty_ = true;
}

AnimationState* Animation::Find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationClip* Animation::GetClip(std::string_view name) const {
    AnimationState* s = Find(name);
    return s ? s->clip().get() : nullptr;
}

AnimationState* Animation::GetState(std::string_view name) const {
    return Find(name);
}

// A null clip just clears the default. Since playing goes by name, a state that already has the
// clip's name is kept and is what Play will start.
void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    defaultClip_ = clip;
    if (clip && !Find(clip->name())) AddClip(clip);
}

void Animation::StartState(AnimationState& state) {
    commanded_ = true;
    // A running state is left where it is, so calling Play each frame does not restart the clip.
    if (state.enabled_) return;
    // Paths that were missing are looked up again when a clip starts: the hierarchy may have grown.
    if (hasUnresolved_) bindingsDirty_ = true;
    state.enabled_ = true;
    state.Rewind();
    // Step compares this with its own count: started at count 7, the state is held during step 7
    // and moves from step 8 on.
    state.startStep_ = steps_;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name);
    if (!target) {
        Log::Warning("Animation on \"" + gameObject().name() + "\": no clip \"" + std::string(name) + "\"");
        return false;
    }
    // Only states of the same layer are stopped; clips on other layers go on playing.
    for (const auto& s : states_)
        if (s.get() != target && s->layer_ == target->layer_ && s->enabled_) s->StopNow();
    StartState(*target);
    target->weight_ = 1;
    target->fadeRate_ = 0;
    target->stopWhenFaded_ = false;
    return true;
}

bool Animation::Play() {
    if (!defaultClip_) return false;
    return Play(defaultClip_->name());
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    AnimationState* target = Find(name);
    if (!target) {
        Log::Warning("Animation on \"" + gameObject().name() + "\": no clip \"" + std::string(name) + "\"");
        return false;
    }
    if (fadeLength <= 0.0f) return Play(name);
    // Weight per second for a full change from 0 to 1. A length of 0.5 gives rate 2, so a 0.1
    // second step moves a weight by 0.2, and a clip already down at 0.4 is gone after 0.2 seconds.
    const float rate = 1.0f / fadeLength;
    for (const auto& s : states_) {
        if (s.get() == target || s->layer_ != target->layer_ || !s->enabled_) continue;
        s->FadeTo(0.0f, rate, true, steps_);
    }
    // Must come before StartState, which sets enabled_. A stopped clip fades in from 0, while one
    // already playing continues from its present weight without a jump.
    if (!target->enabled_) target->weight_ = 0;
    StartState(*target);
    target->FadeTo(1.0f, rate, false, steps_);
    return true;
}

// Unlike CrossFade it leaves the other states alone, so the caller balances the weights. Fading to
// 0 does not ask for a stop: the state stays enabled and its time keeps running.
bool Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* target = Find(name);
    if (!target) return false;
    if (!target->enabled_) target->weight_ = 0;
    StartState(*target);
    if (fadeLength <= 0.0f) {
        target->weight_ = targetWeight;
        target->fadeRate_ = 0;
        return true;
    }
    target->FadeTo(targetWeight, 1.0f / fadeLength, false, steps_);
    return true;
}

void Animation::Stop() {
    commanded_ = true;
    for (const auto& s : states_)
        s->StopNow();
}

void Animation::Stop(std::string_view name) {
    commanded_ = true;
    if (AnimationState* s = Find(name)) s->StopNow();
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Find(name)) s->Rewind();
}

bool Animation::IsPlaying(std::string_view name) const {
    AnimationState* s = Find(name);
    return s && s->enabled_;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

// --- binding ---

int Animation::ChannelFor(Transform& target, CurveProperty property) {
    // Finding the existing channel keeps its rest pose. Taking the rest again on a rebind would
    // capture a pose that clips have already moved.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].target.Get() == &target.gameObject() && channels_[i].property == property)
            return static_cast<int>(i);
    Channel c;
    c.target = Ref<GameObject>(&target.gameObject());
    c.property = property;
    // The pose before the first sample is the rest pose that unfilled weight blends towards.
    c.restVector = property == CurveProperty::Scale ? target.localScale() : target.localPosition();
    c.restRotation = target.localRotation();
    channels_.push_back(c);
    return static_cast<int>(channels_.size()) - 1;
}

void Animation::Bind(AnimationState& state) {
    state.bindings_.clear();
    const auto& curves = state.clip_->curves();
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
        const ClipCurve& curve = curves[i];
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) {
            // Noted so that the next StartState can ask for a new binding; until then the path is
            // not searched for again each step.
            hasUnresolved_ = true;
            const std::string key = state.clip_->name() + "/" + curve.path;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Log::Warning("Animation on \"" + gameObject().name() + "\": clip \"" + state.clip_->name() +
                             "\" animates \"" + curve.path + "\", which is not there");
            }
            continue;
        }
        if (!state.Drives(*target)) continue;
        state.bindings_.push_back({i, ChannelFor(*target, curve.property)});
    }
    // Recorded even when some paths were missing, so Step binds again only after the clip changes
    // or the bindings are marked dirty.
    state.boundVersion_ = state.clip_->version();
}

// --- stepping ---

void Animation::AdvanceState(AnimationState& s, float deltaTime) {
    // A held state has from equal to to: it is sampled at its start time, and fireStartEvents_
    // tells CollectEvents about events lying at that point.
    const bool held = s.startStep_ == steps_;
    const double from = s.time_;
    const double to = held ? from : from + static_cast<double>(deltaTime) * s.speed_;
    const WrapMode mode = s.effectiveWrapMode();

    dueScratch_.clear();
    AnimationState::CollectEvents(*s.clip_, mode, from, to, s.fireStartEvents_, dueScratch_);
    // Function names are queued here and sent only by SendEvents, so no handler runs while the
    // states are being walked.
    for (const DueEvent& e : dueScratch_)
        dueMessages_.push_back(s.clip_->events()[e.index].functionName);
    s.fireStartEvents_ = false;
    s.time_ = static_cast<float>(to);

    // A fade stamped with the current step waits for the next one. The min and max stop exactly on
    // the target: 0.9 plus 0.2 towards 1 gives 1, so the equality test below ends the fade.
    if (s.fadeRate_ > 0.0f && s.fadeStep_ != steps_) {
        const float delta = s.fadeRate_ * deltaTime;
        s.weight_ = s.weight_ < s.fadeTarget_ ? std::min(s.weight_ + delta, s.fadeTarget_)
                                              : std::max(s.weight_ - delta, s.fadeTarget_);
        if (s.weight_ == s.fadeTarget_) s.fadeRate_ = 0;
    }
    // time_ itself stays unwrapped, because the end test in Step compares it with the length; only
    // the sample time is wrapped.
    s.sampleTime_ = WrapTime(mode, s.time_, s.length());
}

void Animation::Accumulate(Channel& c, const ClipCurve& curve, float time, float weight) {
    c.accWeight += weight;
    if (curve.property == CurveProperty::Rotation) {
        Quaternion q = curve.rotation.Evaluate(time);
        // Same hemisphere as the rest pose, so the weighted sum takes the short way.
        if (Quaternion::Dot(q, c.restRotation) < 0.0f) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
        c.accRotation[0] += q.x * weight;
        c.accRotation[1] += q.y * weight;
        c.accRotation[2] += q.z * weight;
        c.accRotation[3] += q.w * weight;
    } else {
        c.accVector = c.accVector + curve.vector.Evaluate(time) * weight;
    }
}

// Mixes layer by layer. Say layer 1 has weight 0.25 and layer 0 has two clips of weight 1 on the
// same channel. Layer 1 takes 0.25 and leaves 0.75; the two clips sum to 2, so each gets 0.5 of
// that, 0.375. The total is 1 and no rest pose is added.
void Animation::SamplePose() {
    for (Channel& c : channels_) {
        c.weightLeft = 1;
        c.layerSum = 0;
        c.accWeight = 0;
        c.accVector = Vector3::zero();
        c.accRotation[0] = c.accRotation[1] = c.accRotation[2] = c.accRotation[3] = 0;
    }
    order_.clear();
    for (const auto& s : states_)
        if (s->enabled_ && s->weight_ > 0.0f) order_.push_back(s.get());
    // Higher layers first: they take their weight, lower layers share what is left. A stable
    // insertion sort: the list is a few states long, and a library sort would allocate every step.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        AnimationState* s = order_[i];
        std::size_t j = i;
        for (; j > 0 && order_[j - 1]->layer_ < s->layer_; --j)
            order_[j] = order_[j - 1];
        order_[j] = s;
    }

    for (std::size_t i = 0; i < order_.size();) {
        std::size_t end = i;
        while (end < order_.size() && order_[end]->layer_ == order_[i]->layer_)
            ++end;
        // The sum is kept per channel, so a clip that does not animate a channel takes no share of
        // it. It must be complete before the next loop divides by it.
        for (std::size_t k = i; k < end; ++k)
            for (const auto& b : order_[k]->bindings_)
                channels_[b.channel].layerSum += order_[k]->weight_;
        for (std::size_t k = i; k < end; ++k) {
            AnimationState& s = *order_[k];
            const auto& curves = s.clip_->curves();
            for (const auto& b : s.bindings_) {
                Channel& c = channels_[b.channel];
                if (c.weightLeft <= 0.0f) continue;
                // Weights inside a layer are normalised only when they add up to more than 1.
                const float share = c.layerSum > 1.0f ? s.weight_ / c.layerSum : s.weight_;
                Accumulate(c, curves[b.curve], s.sampleTime_, share * c.weightLeft);
            }
        }
        // weightLeft drops only after the whole layer has been added, or later clips of the same
        // layer would get less. Several bindings can lead to one channel; zeroing layerSum makes
        // the second visit do nothing and readies the channel for the next layer.
        for (std::size_t k = i; k < end; ++k)
            for (const auto& b : order_[k]->bindings_) {
                Channel& c = channels_[b.channel];
                if (c.layerSum > 0.0f) {
                    c.weightLeft *= 1.0f - std::min(c.layerSum, 1.0f);
                    c.layerSum = 0;
                }
            }
        i = end;
    }
    WriteChannels();
}

void Animation::WriteChannels() {
    for (Channel& c : channels_) {
        if (c.accWeight <= 0.0f) continue;  // nothing plays on it: leave it to game code
        GameObject* target = c.target.Get();
        if (!target) continue;
        // Weight that no clip claimed goes to the rest pose: a lone clip at 0.6 is mixed with 0.4
        // of the rest.
        const float rest = std::max(0.0f, 1.0f - c.accWeight);
        Transform& t = target->transform();
        if (c.property == CurveProperty::Rotation) {
            float x = c.accRotation[0] + c.restRotation.x * rest;
            float y = c.accRotation[1] + c.restRotation.y * rest;
            float z = c.accRotation[2] + c.restRotation.z * rest;
            float w = c.accRotation[3] + c.restRotation.w * rest;
            // A weighted sum of quaternions is shorter than unit length, so it is scaled back. If
            // the parts cancel out to almost nothing there is no direction to keep, and the
            // rotation stays as it was.
            const float n = std::sqrt(x * x + y * y + z * z + w * w);
            if (n > 1e-8f) t.SetLocalRotation(Quaternion(x / n, y / n, z / n, w / n));
        } else {
            const Vector3 v = c.accVector + c.restVector * rest;
            if (c.property == CurveProperty::Position)
                t.SetLocalPosition(v);
            else
                t.SetLocalScale(v);
        }
    }
}

void Animation::SendEvents() {
    if (dueMessages_.empty()) return;
    // Handlers may play, stop or remove clips; they run after this step is complete.
    std::vector<std::string> messages;
    // Swapping leaves the member list empty, so the list being walked cannot change under a
    // handler.
    messages.swap(dueMessages_);
    for (const std::string& m : messages) {
        // A message without a handler is warned about once per name, as the key stays in warned_.
        if (!gameObject().SendMessage(m)) {
            const std::string key = "event:" + m;
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                Log::Warning("Animation on \"" + gameObject().name() + "\": clip event \"" + m +
                             "\" has no handler");
            }
        }
    }
    messages.clear();
    if (dueMessages_.empty()) dueMessages_.swap(messages);  // keep the capacity
}

// The order is fixed: bindings hold channel indexes, so they must be right before sampling, and
// times must advance before the pose is taken.
void Animation::Step(float deltaTime) {
    // Channels whose transform went away are dropped and the curves bound again; the others keep
    // their rest pose.
    if (std::erase_if(channels_, [](const Channel& c) { return !c.target; }) > 0) bindingsDirty_ = true;
    if (bindingsDirty_) {
        hasUnresolved_ = false;
        // Erasing channels shifts the indexes of those behind them, so every state is bound again,
        // not just those that lost a target. The value ~0u serves as a version that does not match
        // the clip's.
        for (const auto& s : states_)
            s->boundVersion_ = ~0u;
        bindingsDirty_ = false;
    }
    for (const auto& s : states_)
        if (s->boundVersion_ != s->clip_->version()) Bind(*s);

    for (const auto& s : states_)
        if (s->enabled_) AdvanceState(*s, deltaTime);
    SamplePose();

    // Once-clips that reached their end were sampled there and stop now; faded-out clips stop too.
    for (const auto& s : states_) {
        if (!s->enabled_) continue;
        // A clip played backwards ends at 0 instead of at its length. A state still held in its
        // first step is exempt from this test, so it is not stopped before it has moved.
        const bool pastEnd = s->speed_ >= 0.0f ? s->time_ >= s->length() : s->time_ <= 0.0f;
        if (s->effectiveWrapMode() == WrapMode::Once && pastEnd && s->startStep_ != steps_)
            s->StopNow();
        else if (s->stopWhenFaded_ && s->weight_ <= 0.0f)
            s->StopNow();
    }
    // Counted up before the events go out, so a clip started by a handler carries the number of
    // the coming step and is held there like any other new clip.
    ++steps_;
    SendEvents();
}

}  // namespace eng
