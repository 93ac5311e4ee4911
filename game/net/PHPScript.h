// PHPScript: the client of the wing web service. Form posts go to one endpoint (the "WingService"
// setting); texture downloads go anywhere. Each finished request is handed to its callback on the
// main thread and dropped right after, so a handler takes what it needs during the call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/web/WebClient.h"

namespace eng {
class Texture2D;
class World;
}  // namespace eng

namespace game {

// A finished request as the handlers see it.
class WWW {
  public:
    explicit WWW(const eng::WebRequest& request) : request_(request) {}
    const std::string& url() const { return request_.url(); }
    // Empty when the request succeeded.
    const std::string& error() const { return request_.error(); }
    std::string text() const { return request_.text(); }
    // The reply decoded as a picture through the image decoders' limits; null (with the reason in
    // `why`) when the reply is not a PNG or JPEG.
    std::shared_ptr<eng::Texture2D> texture(std::string* why = nullptr) const;

  private:
    const eng::WebRequest& request_;
};

class PHPScript : public eng::Component {
  public:
    using Callback = std::function<void(const WWW&)>;
    using CallbackTexture = std::function<void(const WWW&)>;

    static constexpr const char* kServiceKey = "WingService";
    static constexpr const char* kTimeoutKey = "WingServiceTimeout";
    static constexpr const char* kIdentityKey = "ButterflyID";
    static constexpr int kDefaultTimeoutSeconds = 20;

    // The service endpoint; empty: no service, requests end at once with an error.
    std::string pURL;
    eng::WebLimits pLimits;

    // The one on the game core, or null.
    static PHPScript* Find(const eng::World& world);
    // pURL and the time-out from the settings (the --wing-service override wins over "WingService").
    void LoadSettings();
    bool HasService() const { return !pURL.empty(); }
    static void SetServiceOverride(std::string url);
    // Forgets the override (test fixtures).
    static void ResetStatics();

    void Request(const eng::WebForm& nForm, Callback nCallback);
    void RequestTexture(const std::string& nURL, CallbackTexture nCallback);
    // MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view strToEncrypt);

    // Counts for the state snapshots: requests started, handed to their handlers, ended with an error.
    int pSent = 0;
    int pDone = 0;
    int pFailed = 0;

    void Awake() override;
    void Update() override;

  private:
    eng::Routine WaitForRequest(std::shared_ptr<eng::WebRequest> request, Callback callback);
    eng::WebClient client_;
};

}  // namespace game
