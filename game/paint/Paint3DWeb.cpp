// The painting component's requests to the wing service and its reply handlers. Handlers hold the
// component through a reference that a destroyed butterfly clears, so a late reply does nothing.
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/net/PHPScript.h"
#include "game/paint/Paint3D.h"

namespace game {

namespace {

using Handler = void (Paint3D::*)(const WWW&);

// The handler travels as a member pointer beside the reference, so one adapter serves each reply
// method here that has this signature.
PHPScript::Callback To(Paint3D* self, Handler handler) {
    return [ref = eng::Ref<Paint3D>(self), handler](const WWW& www) {
        if (Paint3D* p = ref.Get()) (p->*handler)(www);
    };
}

}  // namespace

// Values are read when the form is built, so a save sent after a coroutine wait carries the name
// and identity of that later moment.
WingForms::Saver Paint3D::SaverFields() const {
    return {pFPS, GameScript::gName, GameScript::gUID, GameScript::gAndroid, GameScript::gWing};
}

void Paint3D::GetInfo() {
    if (PHP) PHP->Request(WingForms::GetInfo(GameScript::gName), To(this, &Paint3D::GetInfoReply));
}

void Paint3D::GetOwnWing() {
    if (PHP) PHP->Request(WingForms::Render(GameScript::gUID), To(this, &Paint3D::RenderReply));
}

void Paint3D::SaveText() {
    if (PHP) PHP->Request(WingForms::SaveText(SaverFields()), To(this, &Paint3D::ImageSavedReply));
}

void Paint3D::SavePNG() {
    if (!PHP || !pTexture) return;
    std::vector<std::uint8_t> png = pTexture->EncodeToPNG();
    // An encoder that yields no bytes ends the save here, so no empty picture is sent.
    if (png.empty()) return;
    PHP->Request(WingForms::SavePNG(SaverFields(), std::move(png)), To(this, &Paint3D::ImageSavedReply));
}

void Paint3D::SaveJPEG() {
    if (PHP && pTexture) StartCoroutine(SaveJPEGRoutine());
}

// The picture is taken at the end of the frame, once this frame's strokes are in.
eng::Routine Paint3D::SaveJPEGRoutine() {
    co_await eng::EndOfFrame{};
    // Both pointers were tested before the coroutine started, but either may have changed during
    // the wait, so they are tested again.
    if (!PHP || !pTexture) co_return;
    std::vector<std::uint8_t> jpeg = pTexture->EncodeToJPG(kBroadcastJpegQuality);
    if (jpeg.empty()) co_return;
    PHP->Request(WingForms::SaveJPEG(SaverFields(), std::move(jpeg)), To(this, &Paint3D::ImageSavedReply));
}

void Paint3D::GetInfoReply(const WWW&) {}

void Paint3D::RenderReply(const WWW& nWWW) {
    const std::string text = nWWW.text();
    eng::Log::Info("in>" + std::to_string(text.size()));
    // An empty reply leaves the wing as it is, and so does text that fails to decode or load
    // below.
    if (text.empty() || !pTexture) return;
    std::vector<std::uint8_t> bytes;
    if (!eng::Base64::Decode(text, bytes) || !pTexture->LoadImage(bytes)) return;
    // LoadImage changes the texture's pixels, and Apply then makes the change visible on the wing.
    pTexture->Apply();
}

void Paint3D::ImageSavedReply(const WWW&) {}

void Paint3D::PreSaveReply(const WWW&) {}

void Paint3D::ImageGetReply(const WWW& nWWW) {
    std::string why;
    const auto tex = nWWW.texture(&why);
    if (!tex || !pTexture) {
        eng::Log::Info("image load failed" + nWWW.text());
        return;
    }
    // The received picture goes into the wing and into each undo slot, so a later undo cannot
    // bring back the wing that it replaced.
    SetTextures(*pTexture, *tex);
    for (const TextureRef& undo : pUndoTextures)
        SetTextures(*undo, *tex);
    eng::Log::Info("image jpg loaded :)");
}

}  // namespace game
