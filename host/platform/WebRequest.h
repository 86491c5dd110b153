// Web downloads that never block the frame: each request is a libcurl easy handle on the
// current engine's multi handle, advanced once per frame in the input phase (or by Poll).
// Only http and https URLs are fetched (redirects too); a response over the size cap, a stalled
// or slow transfer and an HTTP error status end the request with an error text.
// Relies on libcurl and host/core (the frame's subsystems).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct WebRequestOptions {
    size_t maxBytes = 64u << 20;
    long connectTimeoutMs = 10000;
    long timeoutMs = 120000;
};

class WebRequest {
  public:
    // Starts a GET on the current engine; never null. A URL that is not http(s), or no engine
    // to run it, gives a request that is done with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // Empty when the request succeeded (or is still running).
    const std::string& error() const { return error_; }
    bool isDone() const { return done_; }
    // 0 to 1 by the bytes received of the announced length; 1 once done.
    float progress() const;
    long responseCode() const { return responseCode_; }
    // Stops it; it is then done with the error "aborted".
    void Abort();

    // Advances the current engine's requests without waiting; the frame calls it.
    static void Poll();
    // Requests still running on the current engine.
    static size_t Pending();

    struct Impl;

  private:
    friend struct Impl;
    WebRequest() = default;
    void Finish(std::string error);

    std::string url_;
    WebRequestOptions options_;
    std::vector<uint8_t> bytes_;
    std::string error_;
    bool done_ = false, tooLarge_ = false;
    long responseCode_ = 0;
    int64_t expected_ = -1;
    void* easy_ = nullptr;
    Impl* owner_ = nullptr;
};

}  // namespace host
