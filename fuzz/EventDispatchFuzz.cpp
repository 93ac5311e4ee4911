// libFuzzer target for the game event dispatcher: any event code, sender and payload table, even
// with values of the wrong form, must be handled or refused without a crash. The game runs a level
// scene with the players' templates, a local butterfly and remote creatures made along the way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/players/PlayerContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/net/Protocol.h"
#include "engine/net/Value.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"

namespace {

// Keys the receivers read, so random tables often reach deep into the handlers.
constexpr const char* kKeys[] = {"posx", "posy",  "posz", "rotx", "roty",  "rotz",  "rotw",  "px",
                                 "py",   "pz",    "rx",   "ry",   "rz",    "rw",    "name",  "uid",
                                 "type", "w",     "anim", "b",    "img",   "age",   "upv",   "id",
                                 "bb",   "state", "talk", "team", "asker", "modus", "action"};
// Turns fuzzer bytes into a series of game events and hands each to the room connection, then runs
// one frame. Reader supplies the bytes, RandomPayload and RandomValue shape them into tables, and
// the entry function picks code, sender and mode. The game is set up once per process, so the
// world and the game's statics carry over from one input to the next; only the local creature is
// checked and replaced before each input.
constexpr std::uint8_t kCodes[] = {13, 16, 17, 18, 19, 25, 26, 28, 29, 30, 35, 36, 37, 251, 252, 254, 255};

// Hands out the input front to back. Past the end Byte gives 0 and does not fail, so a choice
// begun on the last byte can still be completed, while loops that test More come to an end.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return More() ? data_[at_++] : 0; }
    std::string Text(std::size_t most) {
        std::string text;
        // The first byte sets the length: with `most` 24, a byte of 30 gives 30 % 25 = 5
        // characters, fewer if the input ends early.
        const std::size_t n = Byte() % (most + 1);
        for (std::size_t i = 0; i < n && More(); ++i)
            text.push_back(static_cast<char>(Byte()));
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A real PNG in Base64 with sides of 1 to 8 pixels, so picture handling gets past decoding at
// little cost.
std::string PictureText(Reader& in) {
    eng::Texture2D picture(1 + in.Byte() % 8, 1 + in.Byte() % 8);
    return eng::Base64::Encode(picture.EncodeToPNG());
}

// The kind of value is drawn without regard to its key, which is how handlers meet wrong types.
// Numbers also come as text: a byte of 200 gives "72". One in four draws of the last case is a
// picture, the others the plain word "butterfly".
eng::net::Value RandomValue(Reader& in) {
    switch (in.Byte() % 6) {
        case 0:
            return eng::net::Value(static_cast<std::int32_t>(in.Byte() % 6));
        case 1:
            return eng::net::Value(std::to_string(static_cast<int>(in.Byte()) - 128));
        case 2:
            return eng::net::Value(in.Text(24));
        case 3:
            return eng::net::Value(std::string());
        case 4:
            return eng::net::Value(in.Byte() % 2 == 0);
        default:
            return eng::net::Value(in.Byte() % 4 == 0 ? PictureText(in) : std::string("butterfly"));
    }
}

eng::net::Hashtable RandomPayload(Reader& in) {
    eng::net::Hashtable payload;
    const int entries = in.Byte() % 16;
    for (int i = 0; i < entries && in.More(); ++i) {
        const std::uint8_t pick = in.Byte();
        // Seven eighths of the byte values choose a known key: 100 % 31 = 7 gives "px". Those from
        // 224 up make a key of at most six characters, possibly empty.
        const std::string key = pick < 224 ? kKeys[pick % std::size(kKeys)] : in.Text(6);
        payload.Set(key, RandomValue(in));
    }
    return payload;
}

// The order matters: templates are registered before the prefabs are loaded by path, and the scene
// before LoadScene names it. The room connection comes last and must exist before the first event
// is sent through gMUS.
void SetUpGame() {
    eng::Log::SetQuiet(true);
    // A fixed step keeps the real clock out of the frames, so a saved input behaves the same when
    // run again.
    eng::Time::SetFixedFrameTime(0.1f);
    content::RegisterPlayerTemplates();
    eng::World::RegisterScene("garden", [](eng::World& w) {
        eng::GameObject* cam = w.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
    });
    using game::GameScript;
    GameScript::gBaddyButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/BaddyButterflyPrefab");
    GameScript::gButterflyPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/ButterflyPrefab");
    GameScript::gFireworkPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/FireworkPrefab");
    GameScript::gID = 1;
    GameScript::gState = "Play";
    GameScript::gMultiplayer = false;
    eng::World& world = eng::World::Get();
    world.LoadScene("garden");
    world.Frame();
    world.CreateObject("Room connection")->AddComponent<game::MUSScript>();
}

void KeepALocalCreature() {
    // An earlier input may have ended the local creature, so a new one is made when gThis is null.
    // The template is dereferenced unchecked; SetUpGame must have loaded it.
    if (game::GoodyScript::gThis) return;
    game::GameScript::gGoody = eng::World::Get().Instantiate(
        *game::GameScript::gButterflyPrefab, eng::Vector3(0, 10, 0), eng::Quaternion::identity());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs SetUpGame on the first call only; the comma expression merely
    // gives it a value to store.
    static const bool ready = (SetUpGame(), true);
    (void)ready;
    KeepALocalCreature();
    Reader in(data, size);
    // Each pass takes at least the code byte, so the loop ends with the input.
    while (in.More()) {
        const std::uint8_t code = kCodes[in.Byte() % std::size(kCodes)];
        const std::int32_t sender = in.Byte() % 6;
        game::GameScript::gModus = in.Byte() % 2 == 0 ? "butterfly" : "caterpillar";
        eng::net::EventData event;
        event.code = code;
        // Sender 0 stands for an event with no actor number at all; 1 to 5 are sent as they are.
        if (sender != 0) event.parameters.Set(eng::net::ParamKey::ActorNr, sender);
        // One byte value in eight leaves the payload out, so handlers also meet events without
        // data.
        if (in.Byte() % 8 != 0) event.parameters.Set(eng::net::ParamKey::Data, RandomPayload(in));
        game::MUSScript::gMUS->OnEvent(event);
    }
    // Frames move, animate and remove the creatures the events made.
    eng::World::Get().Frame();
    return 0;
}
