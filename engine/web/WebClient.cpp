// The multi handle owns every running transfer; each easy handle writes into its WebRequest, which
// enforces the reply limit while bytes arrive.
#include "engine/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

// Runs posts and downloads as libcurl transfers that move on only inside Poll. Post and Get each
// build a Transfer, Start sets the shared options and adds it to the multi handle, OnBytes gathers
// the reply, and Finish turns curl's result into a status or an error. The caller and the Transfer
// share the WebRequest, so the reply outlives the entry in `active_`. Curl itself holds raw
// pointers to the request and the body, which is why a Transfer must stay in `active_` until its
// easy handle has left the multi handle.
struct WebClient::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    std::string body;  // kept alive for CURLOPT_POSTFIELDS

    ~Transfer() {
        // The easy handle goes first because it still refers to the mime parts set on it.
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
    }
};

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    // Global set-up must run once per process, however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The lower bound gives 1 ms, since curl reads a timeout of 0 as "not set" and not as "at once";
// 20 seconds become 20000, and anything above an hour becomes 3600000.
long Milliseconds(double seconds) {
    return static_cast<long>(std::clamp(seconds, 0.001, 3600.0) * 1000.0);
}

}  // namespace

WebClient::WebClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

WebClient::~WebClient() {
    // Curl wants this order: easy handles leave the multi handle, then are cleaned up by
    // ~Transfer, and the multi handle goes last.
    for (auto& t : active_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    active_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::size_t WebClient::OnBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    const std::size_t n = size * count;
    // A chunk that would pass the limit is refused whole: with a limit of 100 and 90 bytes held,
    // 20 more leave 90, which Finish then drops. A reply of exactly the limit is accepted.
    if (request.bytes_.size() + n > request.maxBytes_) {
        request.tooLarge_ = true;
        return 0;  // curl ends the transfer with a write error
    }
    request.bytes_.insert(request.bytes_.end(), data, data + n);
    return n;
}

std::shared_ptr<WebRequest> WebClient::Post(const std::string& url, const WebForm& form,
                                            const WebLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<WebRequest>(url);
    t->easy = curl_easy_init();
    if (form.HasFiles()) {
        t->mime = curl_mime_init(t->easy);
        for (const WebField& f : form.fields()) {
            curl_mimepart* part = curl_mime_addpart(t->mime);
            curl_mime_name(part, f.name.c_str());
            if (f.isFile) {
                // Curl copies the data given to a mime part, so `form` may go away once Post
                // returns.
                curl_mime_data(part, reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
                curl_mime_filename(part, f.fileName.c_str());
                curl_mime_type(part, f.mimeType.c_str());
            } else {
                curl_mime_data(part, f.text.data(), f.text.size());
            }
        }
        curl_easy_setopt(t->easy, CURLOPT_MIMEPOST, t->mime);
    } else {
        t->body = form.UrlEncoded();
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        // Curl keeps only this pointer and copies nothing, so the string must already be in the
        // Transfer and stay unchanged while it runs. Moving the unique_ptr later does not move the
        // string.
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->body.c_str());
    }
    return Start(std::move(t), limits);
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url, const WebLimits& limits) {
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<WebRequest>(url);
    t->easy = curl_easy_init();
    curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    return Start(std::move(t), limits);
}

// Every failure here comes back as a request that is already done, never as null. The Transfer is
// then freed on return and does not enter `active_`, so Poll has nothing to finish for it.
std::shared_ptr<WebRequest> WebClient::Start(std::unique_ptr<Transfer> t, const WebLimits& limits) {
    std::shared_ptr<WebRequest> request = t->request;
    request->maxBytes_ = limits.maxReplyBytes;
    if (!t->easy || !multi_ || !IsWebAddress(request->url_)) {
        request->error_ = t->easy ? "not a web address: " + request->url_ : "web requests are not available";
        request->done_ = true;
        return request;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
    // Redirects could lead anywhere, file:// included: the service answers where it is asked.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(limits.timeoutSeconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeoutSeconds));
    // This refuses a reply whose announced length is too large; OnBytes counts the bytes of one
    // that announces none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebClient::OnBytes);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "lumiwing");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->error_ = "the request could not be started";
        request->done_ = true;
        return request;
    }
    active_.push_back(std::move(t));
    return request;
}

void WebClient::Poll() {
    if (active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    // Several transfers may end in one pass, so the queue is read until empty. Finish removes the
    // handle, which makes `msg` invalid; its values are therefore passed as arguments and `msg` is
    // not used afterwards.
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, static_cast<int>(msg->data.result));
    }
}

void WebClient::Finish(void* handle, int result) {
    CURL* easy = static_cast<CURL*>(handle);
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& t) { return t->easy == easy; });
    if (it == active_.end()) return;
    WebRequest& r = *(*it)->request;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status_);
    const auto code = static_cast<CURLcode>(result);
    // Tested first because a chunk refused by OnBytes also ends with a curl write error, whose
    // text would hide the real cause.
    if (r.tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.error_ = "reply larger than " + std::to_string(r.maxBytes_) + " bytes";
    } else if (code != CURLE_OK) {
        r.error_ = curl_easy_strerror(code);
    } else if (r.status_ < 200 || r.status_ >= 300) {
        r.error_ = "HTTP " + std::to_string(r.status_);  // the body stays: services say why in it
    }
    // A cut-off transfer is never handed on as if it were the reply.
    if (r.tooLarge_ || code != CURLE_OK) r.bytes_.clear();
    r.done_ = true;
    // Erasing runs ~Transfer, which cleans up the easy handle, so it must leave the multi handle
    // before that.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    active_.erase(it);
}

}  // namespace eng
