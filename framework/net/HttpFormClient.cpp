/*
 * Turns each Post into a libcurl easy handle on one shared multi handle, with a Request in the map
 * holding the buffers and callback until the transfer ends. Post only registers the transfer; Poll
 * drives it, takes finished handles out of libcurl and the map, and then runs the callbacks. A
 * request that cannot start bypasses Poll: its callback gets an empty string inside Post itself.
 * The state has no lock, so Post, Poll and the destructor belong on one thread.
 */
#include "framework/net/HttpFormClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "framework/core/Log.h"

namespace NembraEngine {

namespace {

// libcurl's global setup must come before its other calls; call_once keeps it to one run however
// many clients are constructed.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Escape(CURL* easy, const std::string& text) {
    char* escaped = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace

struct HttpFormClient::Impl {
    struct Request {
        std::string body;
        std::string response;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Callback callback;
    };

    CURLM* multi = nullptr;
    // libcurl keeps raw pointers into each Request, so unique_ptr holds it: its address stays put
    // while ownership moves from Post to the map and on to Poll.
    std::map<CURL*, std::unique_ptr<Request>> requests;

    // Appends one received piece, or refuses it whole when it would pass the limit: with 16777000
    // bytes stored, a piece of 216 still fits exactly and one of 217 ends the transfer. tooLarge
    // lets Poll log that reason instead of libcurl's write error.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<Request*>(user);
        const size_t bytes = size * count;
        if (request->response.size() + bytes > kMaxResponseBytes) {
            request->tooLarge = true;
            return 0;  // makes libcurl end the transfer with a write error
        }
        request->response.append(data, bytes);
        return bytes;
    }
};

HttpFormClient::HttpFormClient() : _impl(std::make_unique<Impl>()) {
    GlobalInitOnce();
    _impl->multi = curl_multi_init();
}

HttpFormClient::~HttpFormClient() {
    // The Requests are freed after their easy handles, which still point into them, and the multi
    // handle goes last.
    for (auto& [easy, request] : _impl->requests) {
        curl_multi_remove_handle(_impl->multi, easy);
        curl_easy_cleanup(easy);
    }
    _impl->requests.clear();
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

size_t HttpFormClient::Pending() const {
    return _impl->requests.size();
}

void HttpFormClient::Post(const std::string& url, const std::optional<std::string>& method,
                          const std::string& field, const std::string& arg, Callback callback) {
    const std::string target = url + method.value_or(std::string());
    Log::Critical("method: " + target + " --- arg: " + arg);

    CURL* easy = _impl->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        // Nothing could be started; report it the way a failed request is reported.
        Log::Error("HTTP 服务器连接失败:" + std::string("out of memory"));
        _isError = true;
        if (callback) callback(std::string());
        return;
    }
    auto request = std::make_unique<Impl::Request>();
    request->body = Escape(easy, field) + "=" + Escape(easy, arg);
    request->callback = std::move(callback);

    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    // Only the web: a URL from a server's list must not reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The body is copied and its size given, so Content-Length is sent and nothing is chunked.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
    // This option copies as many bytes as the size set before it, so the size has to come first.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request->body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _timeoutMs);
    // Connecting gets no more time than the whole request: a limit of 30000 ms gives 10000 here,
    // one of 5000 gives 5000.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(_timeoutMs, kConnectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

    if (curl_multi_add_handle(_impl->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        Log::Error("HTTP 服务器连接失败:" + std::string("request could not be started"));
        _isError = true;
        if (request->callback) request->callback(std::string());
        return;
    }
    _impl->requests.emplace(easy, std::move(request));
}

void HttpFormClient::Poll() {
    if (_impl->requests.empty()) return;
    int running = 0;
    curl_multi_perform(_impl->multi, &running);

    struct Finished {
        std::unique_ptr<Impl::Request> request;
        CURLcode result;
    };
    std::vector<Finished> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // The result is copied first, since message is no longer valid once its handle is removed.
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(_impl->multi, easy);
        auto it = _impl->requests.find(easy);
        if (it != _impl->requests.end()) {
            finished.push_back({std::move(it->second), result});
            _impl->requests.erase(it);
        }
        curl_easy_cleanup(easy);
    }

    // Callbacks run last: they may post again, or destroy the client.
    const std::weak_ptr<char> alive = _alive;
    for (auto& done : finished) {
        Impl::Request& request = *done.request;
        const bool failed = done.result != CURLE_OK;
        if (failed) {
            std::string why = request.tooLarge         ? std::string("response too large")
                              : request.errorBuffer[0] ? std::string(request.errorBuffer)
                                                       : std::string(curl_easy_strerror(done.result));
            Log::Error("HTTP 服务器连接失败:" + why);
        } else {
            Log::Critical("HTTP 请求下发数据：" + request.response);
        }
        // Set before the callback, so that the callback can ask IsError about its own request.
        _isError = failed;
        if (request.callback) request.callback(request.response);
        // finished and alive are locals and outlast the client, but another round would write
        // _isError in a destroyed object.
        if (alive.expired()) return;
    }
}

}  // namespace NembraEngine
