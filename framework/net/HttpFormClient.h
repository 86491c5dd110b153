// Posts one-field forms over HTTP without blocking the frame: requests run on
// libcurl's multi interface and Poll, called once per frame, finishes them and calls
// their callbacks on the caller's thread. Relies on libcurl and Log.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace NembraEngine {

class HttpFormClient {
  public:
    // Receives the response text; after a network error, whatever arrived (usually nothing).
    using Callback = std::function<void(const std::string&)>;

    static constexpr long kDefaultTimeoutMs = 30000;
    static constexpr long kConnectTimeoutMs = 10000;
    // A response past this size is cut off and counts as a network error.
    static constexpr size_t kMaxResponseBytes = 16u << 20;

    HttpFormClient();
    // Pending requests are dropped without their callbacks.
    ~HttpFormClient();
    HttpFormClient(const HttpFormClient&) = delete;
    HttpFormClient& operator=(const HttpFormClient&) = delete;

    // POSTs field=arg (form encoded, Content-Length set) to url + method, or url alone.
    void Post(const std::string& url, const std::optional<std::string>& method, const std::string& field,
              const std::string& arg, Callback callback);
    // Advances every request and finishes those that ended. A callback may destroy the
    // client: the requests that ended with it are then dropped like pending ones.
    void Poll();

    // Whether the last request that ended failed on the network.
    bool IsError() const { return _isError; }
    size_t Pending() const;
    // Overall limit for each request started after the call.
    void SetTimeoutMs(long ms) { _timeoutMs = ms; }

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    // Expires with the client, so that Poll can tell when a callback destroyed it.
    std::shared_ptr<char> _alive = std::make_shared<char>();
    bool _isError = false;
    long _timeoutMs = kDefaultTimeoutMs;
};

}  // namespace NembraEngine
