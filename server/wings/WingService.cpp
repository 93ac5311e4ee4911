// The handlers check every field before the store sees it: a save needs a name, a wing shape 1..5
// and a file part that decodes as a PNG or JPEG within the image limits; anything else is refused
// with the reply "0" and a 4xx status.
#include "server/wings/WingService.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/image/Base64.h"
#include "engine/image/PixelImage.h"
#include "server/wings/GalleryPage.h"

namespace wings {

namespace {

// Answers the game's form posts and the gallery's page requests on httplib's worker threads. Open
// has to succeed first: it opens the store, registers the routes and binds the port. Then Run
// serves until stopped, or Start does so on a thread that Stop ends and joins. A request other
// than one for /metrics must get a token from Allow before its handler checks the fields, asks the
// store and replies. The threads share the atomic counters, the buckets guarded by limitMutex_,
// and the store, which does its own locking.
constexpr std::size_t kMaxNameBytes = 64;
// The store makes identities of 32 characters, so a longer text than this cannot match one and is
// not looked up.
constexpr std::size_t kMaxIdentityBytes = 64;
constexpr std::size_t kMaxAddresses = 4096;  // rate-limit entries kept before the idle ones are forgotten

// The steady clock does not jump when the system time is set, so the refill of a bucket depends on
// real elapsed time alone.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A field of either encoding: URL-encoded fields are params, multipart ones come as parts.
std::string Field(const httplib::Request& req, const std::string& name) {
    // A param wins when both encodings carry the name. A missing field reads as empty, so the
    // callers treat missing and empty alike.
    if (req.has_param(name)) return req.get_param_value(name);
    if (req.has_file(name)) return req.get_file_value(name).content;
    return {};
}

void Reply(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

// Names show on the gallery and in the log: no control characters, so no forged log lines.
bool IsName(const std::string& name) {
    // The limit counts bytes, not letters: 33 two-byte UTF-8 letters make 66 and are refused. The
    // cast to unsigned keeps bytes from 0x80 up, as in accented letters, from looking like control
    // characters.
    return !name.empty() && name.size() <= kMaxNameBytes &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The whole text must be the number: "3" passes for 1..5, while "", "3x", " 3" and "6" fail. A
// number too large for int fails through ec. On failure `out` keeps its old value.
bool ParseInt(const std::string& text, int& out, int min, int max) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// Defined here and not in the header, like the destructor, because unique_ptr needs the full
// httplib::Server type, which the header only declares.
WingService::WingService(WingsSettings settings)
    : settings_(std::move(settings)), http_(std::make_unique<httplib::Server>()) {}

// The serving thread uses the members, so it has to end before they are destroyed; destroying a
// thread that is still joinable would also terminate the program.
WingService::~WingService() {
    Stop();
}

bool WingService::Open() {
    std::error_code ec;
    // The error code only keeps this from throwing; if the folder is still missing, opening the
    // store fails next and ends Open.
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (!store_.Open(settings_.dataDir / "wings.sqlite3")) return false;
    Routes();
    // Both ways of binding end in one value: the real port, also when the system picked it for
    // port 0, or -1 on failure.
    const int port = settings_.port == 0
                         ? http_->bind_to_any_port(settings_.bindAddress)
                         : (http_->bind_to_port(settings_.bindAddress, settings_.port) ? settings_.port : -1);
    if (port <= 0) {
        eng::Log::Error("wings: cannot listen on " + settings_.bindAddress + ":" +
                        std::to_string(settings_.port));
        return false;
    }
    port_ = static_cast<std::uint16_t>(port);
    // The gauge starts from what the file already holds, so it is right after a restart and before
    // the first save.
    counters_.pictures = static_cast<std::uint64_t>(store_.PictureCount());
    eng::Log::Info("wings: serving http://" + settings_.bindAddress + ":" + std::to_string(port_) +
                   "/gallery, data in " + (settings_.dataDir / "wings.sqlite3").string());
    return true;
}

void WingService::Run() {
    http_->listen_after_bind();
}

void WingService::Start() {
    thread_ = std::thread([this] { Run(); });
}

// stop() makes listen_after_bind return, which lets the join finish. The joinable test covers a
// service that used Run directly and a second Stop, such as the destructor's.
void WingService::Stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

// With the default 5 per second and burst of 40, an idle address can send 40 requests at once; the
// 41st is refused, and 200 ms later one token is back (5 * 200 / 1000 = 1).
bool WingService::Allow(const std::string& address) {
    std::lock_guard lock(limitMutex_);
    const std::int64_t now = NowMs();
    // Bounds the memory: a new address that finds the table full empties it, and addresses seen
    // before then start again with a full burst. Known addresses never trigger this.
    if (buckets_.size() >= kMaxAddresses && buckets_.find(address) == buckets_.end()) buckets_.clear();
    auto [it, fresh] = buckets_.try_emplace(address);
    // A new bucket holds no tokens and has a rate of 0, so without Reset it would refuse its
    // address forever.
    if (fresh) it->second.Reset(settings_.requestsPerSecond, settings_.requestsBurst, now);
    return it->second.Take(1, now);
}

void WingService::Routes() {
    httplib::Server& s = *http_;
    s.set_payload_max_length(settings_.maxUploadBytes);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // The path is tested first, so reading the metrics takes no token and works even for an
        // address that is over its limit.
        if (req.path == "/metrics" || Allow(req.remote_addr))
            return httplib::Server::HandlerResponse::Unhandled;
        ++counters_.refusedRate;
        Reply(res, 429, "0");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // httplib refuses an oversized body by itself, before a handler runs, so the logger is
        // where these refusals can be counted.
        if (res.status == 413) {
            ++counters_.refusedTooLarge;
            eng::Log::Info("wings: refused an upload above " + std::to_string(settings_.maxUploadBytes) +
                           " bytes from " + req.remote_addr);
        }
    });
    s.Post("/butterfly/butterfly.php",
           [this](const httplib::Request& req, httplib::Response& res) { Butterfly(req, res); });
    s.Get("/gallery", [this](const httplib::Request& req, httplib::Response& res) { Gallery(req, res); });
    // At most 18 digits always fit in 64 bits, so WingPicture can convert the match without an
    // overflow check. A longer number matches no route.
    s.Get(R"(/gallery/wing/(\d{1,18}))",
          [this](const httplib::Request& req, httplib::Response& res) { WingPicture(req, res); });
    s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetricsText(), "text/plain; version=0.0.4");
    });
}

void WingService::Butterfly(const httplib::Request& req, httplib::Response& res) {
    const std::string action = Field(req, "action");
    if (action == "get") {
        ++counters_.get;
        const std::string name = Field(req, "name");
        if (!IsName(name)) {
            ++counters_.refusedBad;
            return Reply(res, 400, "0");
        }
        return Reply(res, 200, store_.IdentityOf(name));
    }
    if (action == "render") {
        ++counters_.render;
        const std::string identity = Field(req, "userid");
        // An unusable identity is treated like an unknown one: the answer is "0" with status 200,
        // not an error.
        const auto wing =
            identity.empty() || identity.size() > kMaxIdentityBytes ? std::nullopt : store_.Latest(identity);
        if (!wing) {
            ++counters_.renderedMissing;
            return Reply(res, 200, "0");
        }
        ++counters_.renderedFound;
        return Reply(res, 200, eng::Base64::Encode(wing->image));
    }
    if (action == "save") {
        ++counters_.save;
        return Save(req, res);
    }
    // An unknown or missing action counts twice, as a request of kind "other" and as a bad
    // request.
    ++counters_.other;
    ++counters_.refusedBad;
    Reply(res, 400, "0");
}

void WingService::Save(const httplib::Request& req, httplib::Response& res) {
    const std::string name = Field(req, "name");
    int wing = 0;
    // Both fields are checked before the store is touched, so a refused save does not create a
    // player.
    if (!IsName(name) || !ParseInt(Field(req, "wing"), wing, 1, 5)) {
        ++counters_.refusedBad;
        return Reply(res, 400, "0");
    }
    // A form sent with no file chosen still carries the part, with an empty filename, and counts
    // as a save without a picture.
    if (!req.has_file("file") || req.get_file_value("file").filename.empty()) {
        // A save without a picture ("image" = "0") only makes the player known.
        store_.IdentityOf(name);
        return Reply(res, 200, "1");
    }
    const std::string content = req.get_file_value("file").content;
    const std::vector<std::uint8_t> bytes(content.begin(), content.end());
    eng::PixelImage decoded;
    std::string why;
    // The decoded pixels serve only as proof and for the size in the log; what gets stored is the
    // bytes as they were sent.
    if (!eng::DecodeImage(bytes, decoded, why)) {
        ++counters_.refusedBad;
        eng::Log::Info("wings: refused a save of " + name + " from " + req.remote_addr + ": " + why);
        return Reply(res, 400, "0");
    }
    // Read from the bytes themselves, not from the filename or the declared type, because
    // WingPicture later picks the content type by it.
    const std::string format = eng::DetectImageFormat(bytes) == eng::ImageFormat::Png ? "png" : "jpeg";
    const std::int64_t id = store_.Save(name, wing, Field(req, "fps"), Field(req, "droid") == "1", format,
                                        bytes, settings_.wingsPerIdentity);
    if (id == 0) return Reply(res, 500, "0");
    ++counters_.saved;
    // Asked from the store instead of adding one, since a save may also drop old pictures: a
    // player at the limit of 20 still has 20 afterwards.
    counters_.pictures = static_cast<std::uint64_t>(store_.PictureCount());
    eng::Log::Info("wings: saved wing " + std::to_string(id) + " of " + name + " (" + format + ", " +
                   std::to_string(decoded.width) + "x" + std::to_string(decoded.height) + ")");
    Reply(res, 200, "1");
}

void WingService::Gallery(const httplib::Request& req, httplib::Response& res) {
    ++counters_.galleryPages;
    int page = 1;
    if (req.has_param("page") && !ParseInt(req.get_param_value("page"), page, 1, 1000000)) page = 1;
    const int size = settings_.galleryPageSize;
    // Asks for one wing more than the page shows, to learn whether an older page exists without a
    // count. Page 3 of size 12 skips 24 and asks for 13; if 13 come back, the last is dropped and
    // the "older" link appears.
    auto wings = store_.Page((page - 1) * size, size + 1);
    const bool hasOlder = static_cast<int>(wings.size()) > size;
    if (hasOlder) wings.pop_back();
    // The browser may load pictures from this server and use the inline style, and nothing else,
    // so a script would not run.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'");
    res.set_content(GalleryPage::Html(wings, page, page > 1, hasOlder), "text/html; charset=utf-8");
}

void WingService::WingPicture(const httplib::Request& req, httplib::Response& res) {
    std::int64_t id = 0;
    const std::string text = req.matches[1];
    std::from_chars(text.data(), text.data() + text.size(), id);
    const auto wing = store_.Picture(id);
    if (!wing) return Reply(res, 404, "0");
    res.set_header("X-Content-Type-Options", "nosniff");
    // A day of caching fits because the store inserts and deletes wings but never changes one, so
    // a number keeps its picture. A dropped wing can still show from a cache until then.
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(std::string(wing->image.begin(), wing->image.end()),
                    wing->format == "png" ? "image/png" : "image/jpeg");
}

// Each counter is read on its own while requests go on, so the values may be moments apart. A line
// comes out as the name, the labels, a space and the value; the TYPE line has to precede its
// samples.
std::string WingService::MetricsText() {
    std::ostringstream m;
    const auto line = [&m](const char* name, const char* labels, std::uint64_t v) {
        m << name << labels << ' ' << v << '\n';
    };
    m << "# TYPE lumiwing_wings_requests_total counter\n";
    line("lumiwing_wings_requests_total", "{action=\"get\"}", counters_.get);
    line("lumiwing_wings_requests_total", "{action=\"render\"}", counters_.render);
    line("lumiwing_wings_requests_total", "{action=\"save\"}", counters_.save);
    line("lumiwing_wings_requests_total", "{action=\"other\"}", counters_.other);
    m << "# TYPE lumiwing_wings_saved_total counter\n";
    line("lumiwing_wings_saved_total", "", counters_.saved);
    m << "# TYPE lumiwing_wings_rendered_total counter\n";
    line("lumiwing_wings_rendered_total", "{found=\"yes\"}", counters_.renderedFound);
    line("lumiwing_wings_rendered_total", "{found=\"no\"}", counters_.renderedMissing);
    m << "# TYPE lumiwing_wings_refused_total counter\n";
    line("lumiwing_wings_refused_total", "{reason=\"too_large\"}", counters_.refusedTooLarge);
    line("lumiwing_wings_refused_total", "{reason=\"rate\"}", counters_.refusedRate);
    line("lumiwing_wings_refused_total", "{reason=\"bad_request\"}", counters_.refusedBad);
    m << "# TYPE lumiwing_wings_gallery_pages_total counter\n";
    line("lumiwing_wings_gallery_pages_total", "", counters_.galleryPages);
    m << "# TYPE lumiwing_wings_pictures gauge\n";
    line("lumiwing_wings_pictures", "", counters_.pictures);
    return m.str();
}

}  // namespace wings
