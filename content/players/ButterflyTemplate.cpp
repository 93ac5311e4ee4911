// The local butterfly's template: the art team's butterfly model with the flight's physics body,
// its wing beats timed for the flight, the nectar sound and the flight script.
#include "content/players/ButterflyTemplate.h"

#include <string>
#include <vector>

#include "content/models/ButterflyModel.h"
#include "content/models/WingShapes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/paint/Paint3D.h"
#include "game/paint/PaintStandIns.h"
#include "game/player/ButterflyScript.h"

namespace content {

namespace {

constexpr int kSoundRate = 22050;

std::shared_ptr<eng::AudioClip> SipSound() {
    static auto clip = [] {
        auto samples = eng::Synth::FM(520, 7, 0.6f, 1.0f, kSoundRate, 0.25f);
        eng::Synth::LowPass(samples, 1800, kSoundRate);
        return eng::AudioClip::Create("Sip", std::move(samples), 1, kSoundRate);
    }();
    return clip;
}

// A copy of `model` stretched to `length` seconds (keys, tangents and events alike), without its
// "Flap" events: where the beat pushes is the caller's to say.
std::shared_ptr<eng::AnimationClip> Retimed(const eng::AnimationClip& model, float length) {
    const float stretch = model.length() > 0 ? length / model.length() : 1.0f;
    auto clip = std::make_shared<eng::AnimationClip>(model.name(), length);
    clip->SetWrapMode(model.wrapMode());
    for (const eng::ClipCurve& curve : model.curves()) {
        if (curve.property == eng::CurveProperty::Rotation) {
            std::vector<eng::RotationKey> keys = curve.rotation.keys();
            for (eng::RotationKey& k : keys)
                k.time *= stretch;
            clip->SetRotationCurve(curve.path, eng::RotationCurve(std::move(keys)));
            continue;
        }
        std::vector<eng::VectorKey> keys = curve.vector.keys();
        for (eng::VectorKey& k : keys) {
            k.time *= stretch;
            k.inTangent = k.inTangent / stretch;
            k.outTangent = k.outTangent / stretch;
        }
        eng::VectorCurve stretched(std::move(keys), curve.vector.interpolation());
        if (curve.property == eng::CurveProperty::Position)
            clip->SetPositionCurve(curve.path, std::move(stretched));
        else
            clip->SetScaleCurve(curve.path, std::move(stretched));
    }
    for (const eng::ClipEvent& event : model.events())
        if (event.functionName != "Flap") clip->AddEvent(event.time * stretch, event.functionName);
    return clip;
}

// Replaces clip `name` by its copy of `length` seconds; a model without the clip is logged.
eng::AnimationClip* Remap(eng::Animation& animation, const char* name, float length) {
    const eng::AnimationClip* model = animation.GetClip(name);
    if (!model) {
        eng::Log::Warning(std::string("butterfly model has no clip \"") + name + "\"");
        return nullptr;
    }
    auto clip = Retimed(*model, length);
    eng::AnimationClip* made = clip.get();
    animation.RemoveClip(name);
    animation.AddClip(std::move(clip));
    return made;
}

// The flight's beat: ButterflyScript plays the beat clips ping-pong at speed 8 and expects one
// "Flap" per cycle, at the clip's end (wings down, the turning point). The model's own beat event
// lies inside the clip, where a ping-pong passes it twice a cycle and would double the beat rate.
void RetimeBeat(eng::Animation& wings, const char* name, bool flap) {
    const eng::AnimationClip* model = wings.GetClip(name);
    if (eng::AnimationClip* clip = Remap(wings, name, model ? model->length() : 1.0f); clip && flap)
        clip->AddEvent(clip->length(), "Flap");
}

void AddBodyPhysics(eng::GameObject& root) {
    // The model's own body (built without here) is lighter on turns; the flight is tuned for this one.
    auto* collider = root.AddComponent<eng::SphereCollider>();
    collider->SetRadius(ButterflyBody::kColliderRadius);
    auto* body = root.AddComponent<eng::Rigidbody>();
    body->SetMass(ButterflyBody::kMass);
    body->SetUseGravity(false);
    body->SetDrag(0.8f);
    body->SetAngularDrag(5);
}

}  // namespace

void TimeWingBeats(eng::Animation& wings, bool flap) {
    wings.SetPlayAutomatically(false);
    RetimeBeat(wings, "flap1", flap);
    RetimeBeat(wings, "flaprise", flap);
}

void TimeBodyGestures(eng::Animation& body) {
    body.SetPlayAutomatically(false);
    // The landing nod: forward and back once in 0.8 s at the speed 2 ButterflyScript plays it.
    Remap(body, "beat", 0.4f);
}

void DropButterflyModel(eng::GameObject& root) {
    for (eng::Transform* part : root.transform().children()) {
        eng::Vector3 at = part->localPosition();
        at.y -= ButterflyBody::kModelDrop;
        part->SetLocalPosition(at);
    }
}

const std::array<std::shared_ptr<eng::Mesh>, 4>& ButterflyWingMeshes() {
    static const std::array<std::shared_ptr<eng::Mesh>, 4> meshes = MakeWingMeshes(1);
    return meshes;
}

eng::GameObject* BuildButterfly(eng::World& world) {
    ButterflyOptions options;
    options.wingShape = 1;
    options.physics = false;
    eng::GameObject* root = BuildButterfly(world, options);
    root->SetName("GoodyButterfly");
    DropButterflyModel(*root);
    if (auto* wings = root->GetComponent<eng::Animation>()) TimeWingBeats(*wings, true);
    if (eng::Transform* body = root->transform().Find("butterflybody"))
        if (auto* gestures = body->gameObject().GetComponent<eng::Animation>()) TimeBodyGestures(*gestures);
    auto* sip = root->AddComponent<eng::AudioSource>();
    sip->SetPlayOnAwake(false);
    sip->SetLoop(true);
    sip->SetClip(SipSound());
    AddBodyPhysics(*root);
    root->AddComponent<game::ButterflyScript>();
    // Wing painting, with plain brushes and icons until the template brings drawn ones.
    game::PaintStandIns::Equip(*root->AddComponent<game::Paint3D>());
    return root;
}

void RegisterButterflyTemplate() {
    // The art model's builder has the same name and a defaulted second parameter; take this one.
    eng::GameObject* (*build)(eng::World&) = &BuildButterfly;
    eng::Resources::Forget(kButterflyPrefab);  // replaces the plain and stand-in butterflies
    eng::Resources::RegisterPrefab(kButterflyPrefab, build);
}

}  // namespace content
