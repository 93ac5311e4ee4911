// WebRequest: one form post or download and, once done, its reply. Made by WebClient and finished
// by WebClient::Poll on the main thread; holders only read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct WebLimits {
    double timeoutSeconds = 20;  // the whole request, connecting included
    double connectTimeoutSeconds = 10;
    // Replies above this are cut off as they arrive, never held whole. The default holds a
    // base64 PNG of the largest picture the image decoders accept.
    std::size_t maxReplyBytes = 24u << 20;
};

class WebRequest {
  public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // Empty when the request succeeded (a reply with status 2xx arrived whole).
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

  private:
    friend class WebClient;
    std::string url_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::size_t maxBytes_ = 0;
    bool tooLarge_ = false;
};

}  // namespace eng
