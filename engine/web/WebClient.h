// WebClient: form posts and downloads over libcurl's multi interface. Nothing here blocks: Poll,
// called once per frame on the main thread, moves every transfer on and marks finished ones done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

namespace eng {

class WebClient {
  public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Both start at once; the request is done (with an error or a reply) after a later Poll. Only
    // http and https addresses are fetched; any other ends the request with an error.
    std::shared_ptr<WebRequest> Post(const std::string& url, const WebForm& form, const WebLimits& limits);
    std::shared_ptr<WebRequest> Get(const std::string& url, const WebLimits& limits);

    // Moves transfers on without waiting; finished ones become done.
    void Poll();
    std::size_t activeCount() const { return active_.size(); }

  private:
    struct Transfer;
    std::shared_ptr<WebRequest> Start(std::unique_ptr<Transfer> transfer, const WebLimits& limits);
    void Finish(void* easy, int result);
    static std::size_t OnBytes(char* data, std::size_t size, std::size_t count, void* user);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> active_;
};

}  // namespace eng
