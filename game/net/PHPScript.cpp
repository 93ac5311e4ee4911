// The web client runs beside the frame: Update moves every transfer on without waiting, and one
// routine per request resumes each frame until its request is done, then calls the handler.
#include "game/net/PHPScript.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/image/PixelImage.h"
#include "engine/render/Texture2D.h"

namespace game {

namespace {

// Sends form posts and texture downloads to the web and hands each finished reply to a handler,
// without blocking a frame. LoadSettings picks the endpoint and limits, Request or RequestTexture
// starts a transfer with a WaitForRequest routine beside it, and Update polls the client until
// that routine sees its request done. The override is read only in LoadSettings, so set it before
// Awake or call LoadSettings again afterwards.
std::optional<std::string>& ServiceOverride() {
    static std::optional<std::string> url;
    return url;
}

}  // namespace

std::shared_ptr<eng::Texture2D> WWW::texture(std::string* why) const {
    std::string error = request_.error();
    if (error.empty()) {
        const auto& bytes = request_.bytes();
        if (eng::DetectImageFormat(bytes) == eng::ImageFormat::Unknown) {
            error = "the reply is not a PNG or JPEG";
        } else {
            auto tex = std::make_shared<eng::Texture2D>(1, 1, false);
            tex->name = "downloaded";
            if (tex->LoadImage(bytes)) return tex;
            error = "the reply is not a picture the game can show";
        }
    }
    if (why) *why = error;
    return nullptr;
}

PHPScript* PHPScript::Find(const eng::World& world) {
    return world.FindObjectOfType<PHPScript>();
}

void PHPScript::SetServiceOverride(std::string url) {
    ServiceOverride() = std::move(url);
}

void PHPScript::ResetStatics() {
    ServiceOverride().reset();
}

void PHPScript::LoadSettings() {
    pURL = ServiceOverride() ? *ServiceOverride() : eng::Prefs::GetString(kServiceKey);
    const int seconds = eng::Prefs::GetInt(kTimeoutKey, kDefaultTimeoutSeconds);
    // A stored 0 becomes 1 second and 5000 becomes 600. Connecting gets at most 10 of those
    // seconds: the default 20 gives 10, a setting of 5 gives 5.
    pLimits.timeoutSeconds = std::clamp(seconds, 1, 600);
    pLimits.connectTimeoutSeconds = std::min(pLimits.timeoutSeconds, 10.0);
}

void PHPScript::Awake() {
    LoadSettings();
}

void PHPScript::Update() {
    client_.Poll();
}

void PHPScript::Request(const eng::WebForm& nForm, Callback nCallback) {
    ++pSent;
    // With no endpoint the form is dropped and an empty address is requested instead, so the
    // handler is still called, through the same routine.
    auto request = pURL.empty() ? client_.Get("", pLimits) : client_.Post(pURL, nForm, pLimits);
    StartCoroutine(WaitForRequest(std::move(request), std::move(nCallback)));
}

void PHPScript::RequestTexture(const std::string& nURL, CallbackTexture nCallback) {
    ++pSent;
    StartCoroutine(WaitForRequest(client_.Get(nURL, pLimits), std::move(nCallback)));
}

// Both parameters are taken by value: they live in the routine's frame while it is suspended,
// after Request has returned.
eng::Routine PHPScript::WaitForRequest(std::shared_ptr<eng::WebRequest> request, Callback callback) {
    while (!request->isDone())
        co_await eng::NextFrame{};
    if (!request->error().empty()) {
        ++pFailed;
        eng::Log::Info("web: " + request->url() + ": " + request->error());
    }
    // A failed request counts here as well as in pFailed, and both counts are up to date when the
    // handler runs.
    ++pDone;
    if (callback) callback(WWW(*request));
}

std::string PHPScript::Md5Sum(std::string_view strToEncrypt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives 32 zeros, so the result keeps its length.
    if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string(32, '0');
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    if (hex.size() < 32) hex.insert(0, 32 - hex.size(), '0');
    return hex;
}

}  // namespace game
