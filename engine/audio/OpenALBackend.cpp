// OpenALBackend: OpenAL Soft sources, buffers uploaded per clip, and the loopback render pump.
#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Plays voices through OpenAL sources. A voice id is an index into a table of slots, each holding
// a source that outlives the voice using it. Start gets the clip's samples from a per-clip buffer
// cache, attaches them, applies the parameters and plays; state and offset queries ask OpenAL
// itself. Update drops buffers whose clips are gone and, on the loopback kind, renders the elapsed
// game time so that the sources advance. The AL calls act on the context that Open made current.
constexpr ALCint kLoopbackRate = 44100;
// The most one Update renders; a long stall is not worth rendering in full into nowhere.
constexpr double kMaxRenderSeconds = 0.5;

struct ClipBuffer {
    // Weak, so the cache does not keep a clip alive; an expired pointer marks the buffer for
    // collection.
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
    // The clip's version at upload; a different one now means the buffer is stale.
    unsigned version = 0;
};

}  // namespace

struct OpenALBackend::Impl {
    Kind kind = Kind::Device;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<float> scratch;
    // Game time up to which the loopback has rendered; negative until the first Update sets it.
    double renderedUntil = -1;

    struct Voice {
        ALuint source = 0;
        bool used = false;
        // Keeps the clip alive, and so its cached buffer, until DestroyVoice or the next Start
        // replaces it.
        std::shared_ptr<const AudioClip> clip;
    };
    // Slots are reused but not removed, so an id stays a valid index.
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers;
    std::vector<ALuint> retired;  // buffers of changed or freed clips, deleted once no source holds them

    Voice* Find(int voice) {
        if (voice < 0 || voice >= static_cast<int>(voices.size()) || !voices[voice].used) return nullptr;
        return &voices[voice];
    }

    // Reuses the cached buffer only if the entry's clip still lives and its version matches. The
    // expiry check matters because the key is a bare address, which a new clip can get after an
    // old one is freed. A stale buffer is retired rather than deleted, as another source may still
    // be playing it. Returns 0 on failure.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        ClipBuffer& entry = buffers[clip.get()];
        if (entry.buffer && !entry.clip.expired() && entry.version == clip->version()) return entry.buffer;
        if (entry.buffer) retired.push_back(entry.buffer);
        entry = ClipBuffer{clip, 0, clip->version()};
        // Clears any earlier error, so the check below sees only alGenBuffers.
        alGetError();
        alGenBuffers(1, &entry.buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("audio: no OpenAL buffer for clip \"" + clip->name() + "\"");
            buffers.erase(clip.get());
            return 0;
        }
        const std::vector<std::int16_t> pcm = clip->To16Bit();
        alBufferData(entry.buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
        return entry.buffer;
    }

    // Retires the buffers of freed clips, then tries to delete everything retired. OpenAL refuses
    // to delete a buffer that is attached to a source, so a failed one stays in the list for the
    // next Update.
    void CollectBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();)
            if (it->second.clip.expired()) {
                retired.push_back(it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        for (auto it = retired.begin(); it != retired.end();) {
            alGetError();
            alDeleteBuffers(1, &*it);
            it = alGetError() == AL_NO_ERROR ? retired.erase(it) : it + 1;
        }
    }

    void Apply(ALuint source, const VoiceParams& p) {
        // OpenAL rejects a negative gain and a pitch of zero or less, and would keep the old
        // value; hence both clamps.
        alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(source, AL_PITCH, std::max(0.01f, p.pitch));
        // OpenAL's listener looks down -z; ours looks down +z.
        alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
};

// Impl has no destructor of its own, so each failure after the device is opened must close it by
// hand before returning nullptr.
std::unique_ptr<OpenALBackend> OpenALBackend::Open(Kind kind) {
    auto impl = std::make_unique<Impl>();
    impl->kind = kind;
    if (kind == Kind::Device) {
        impl->device = alcOpenDevice(nullptr);
        if (!impl->device) {
            Log::Info("audio: the default OpenAL device cannot be opened");
            return nullptr;
        }
        impl->context = alcCreateContext(impl->device, nullptr);
    } else {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Info("audio: OpenAL has no loopback device");
            return nullptr;
        }
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        impl->device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!impl->device) {
            Log::Info("audio: the OpenAL loopback device cannot be opened");
            return nullptr;
        }
        impl->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(impl->device, "alcRenderSamplesSOFT"));
        // A loopback context has to be told its output format. Stereo floats must match the
        // scratch buffer in Update, which holds two floats per frame.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                kLoopbackRate,
                                0};
        impl->context = alcCreateContext(impl->device, attrs);
    }
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        Log::Warning("audio: no OpenAL context");
        if (impl->context) alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    // Distance attenuation and Doppler are computed by the mixer per source (spatial blend, Doppler
    // level), so OpenAL only pans and resamples.
    alDopplerFactor(0.0f);
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The order matters: sources let go of their buffers before those are deleted, and the context is
// released before it is destroyed and its device closed.
OpenALBackend::~OpenALBackend() {
    alcMakeContextCurrent(impl_->context);
    for (auto& v : impl_->voices)
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
    for (auto& [clip, entry] : impl_->buffers)
        alDeleteBuffers(1, &entry.buffer);
    for (ALuint b : impl_->retired)
        alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

OpenALBackend::Kind OpenALBackend::kind() const {
    return impl_->kind;
}

std::string OpenALBackend::name() const {
    return impl_->kind == Kind::Device ? "openal" : "openal-loopback";
}

// Reuses a free slot, the highest one if there are several, and generates a source only when none
// is free. Returns -1 when OpenAL gives no more sources; Find turns that id into a null, so later
// calls with it do nothing.
int OpenALBackend::CreateVoice() {
    int slot = -1;
    for (std::size_t i = 0; i < impl_->voices.size(); ++i)
        if (!impl_->voices[i].used) slot = static_cast<int>(i);
    if (slot < 0) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return -1;
        // Positions are directions in the listener's own axes, so the source must be relative to
        // the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        // The default maximum is 1, which would cap gains above full volume.
        alSourcef(source, AL_MAX_GAIN, 4.0f);
        impl_->voices.push_back(Impl::Voice{source, false, nullptr});
        slot = static_cast<int>(impl_->voices.size()) - 1;
    }
    impl_->voices[slot].used = true;
    return slot;
}

void OpenALBackend::DestroyVoice(int voice) {
    // Sources are kept for reuse; only their buffer is let go.
    if (auto* v = impl_->Find(voice)) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->clip.reset();
        v->used = false;
    }
}

void OpenALBackend::Start(int voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds,
                          const VoiceParams& params) {
    auto* v = impl_->Find(voice);
    if (!v || !clip) return;
    // OpenAL refuses to change the buffer of a playing or paused source, so stop first.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    const ALuint buffer = impl_->BufferFor(clip);
    if (!buffer) return;
    v->clip = clip;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    impl_->Apply(v->source, params);
    alSourcef(v->source, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
    alSourcePlay(v->source);
}

void OpenALBackend::Stop(int voice) {
    if (auto* v = impl_->Find(voice)) alSourceStop(v->source);
}

void OpenALBackend::Pause(int voice) {
    if (auto* v = impl_->Find(voice); v && IsPlaying(voice)) alSourcePause(v->source);
}

// The check is needed: alSourcePlay would restart a playing source and start a stopped one from
// the beginning.
void OpenALBackend::Resume(int voice) {
    if (auto* v = impl_->Find(voice); v && IsPaused(voice)) alSourcePlay(v->source);
}

void OpenALBackend::Set(int voice, const VoiceParams& params) {
    if (auto* v = impl_->Find(voice)) impl_->Apply(v->source, params);
}

bool OpenALBackend::IsPlaying(int voice) {
    auto* v = impl_->Find(voice);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OpenALBackend::IsPaused(int voice) {
    auto* v = impl_->Find(voice);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

float OpenALBackend::Offset(int voice) {
    auto* v = impl_->Find(voice);
    if (!v) return 0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::SetOffset(int voice, float seconds) {
    if (auto* v = impl_->Find(voice)) alSourcef(v->source, AL_SEC_OFFSET, std::max(0.0f, seconds));
}

void OpenALBackend::Update(double gameTime) {
    impl_->CollectBuffers();
    if (impl_->kind != Kind::Loopback || !impl_->renderSamples) return;
    // On the first call, or when game time has jumped back, start counting from now and render
    // nothing this time.
    if (impl_->renderedUntil < 0 || gameTime < impl_->renderedUntil) impl_->renderedUntil = gameTime;
    const double seconds = std::min(gameTime - impl_->renderedUntil, kMaxRenderSeconds);
    // A 0.016 s step is 705.6 frames: 705 are rendered and the 0.6 carries over. After a 2 s stall
    // 22050 frames are rendered and the other 1.5 s are skipped.
    const auto frames = static_cast<ALCsizei>(std::floor(seconds * kLoopbackRate));
    if (frames <= 0) return;
    impl_->scratch.resize(static_cast<std::size_t>(frames) * 2);
    impl_->renderSamples(impl_->device, impl_->scratch.data(), frames);
    // Keep the fraction of a sample that was not rendered, so the loopback does not drift.
    impl_->renderedUntil += gameTime - impl_->renderedUntil > kMaxRenderSeconds
                                ? gameTime - impl_->renderedUntil
                                : static_cast<double>(frames) / kLoopbackRate;
}

}  // namespace eng
