/*
 * Runs downloads on one libcurl multi handle per engine, from the thread that calls Advance. Get
 * checks the URL, sets up an easy handle and puts the request in the engine's running list;
 * Advance then moves transfers on, OnData collects the body, and a finished transfer leaves the
 * list and goes through Detach to Finish. A request that fails before it joins the list is
 * finished directly. The list shares ownership, so a running request lives on even when its caller
 * lets go of it.
 */
#include "host/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "host/core/Engine.h"

namespace host {

// The engine's share of web requests: the multi handle and what runs on it.
struct WebRequest::Impl : FrameSubsystem {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> running;

    Impl() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }
    ~Impl() override {
        // The easy handles must leave the multi handle before it is cleaned up, so the requests
        // are detached first.
        for (auto& r : running) Detach(*r, "the engine went away");
        if (multi) curl_multi_cleanup(multi);
    }
    void Input() override { Advance(); }

    // Ends the libcurl side before the request is marked done. It leaves the running list alone,
    // so Abort and Advance erase the entry themselves first.
    void Detach(WebRequest& r, std::string error) {
        if (r.easy_) {
            curl_multi_remove_handle(multi, static_cast<CURL*>(r.easy_));
            curl_easy_cleanup(static_cast<CURL*>(r.easy_));
            r.easy_ = nullptr;
        }
        r.owner_ = nullptr;
        r.Finish(std::move(error));
    }

    void Advance() {
        if (!multi || running.empty()) return;
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& r) { return r->easy_ == msg->easy_handle; });
            if (it == running.end()) continue;
            // This copy keeps the request alive through Detach, because the list may hold the last
            // reference and the entry is erased next.
            std::shared_ptr<WebRequest> r = *it;
            running.erase(it);
            long code = 0;
            // Status and result have to be read before Detach, as both are gone once the handle is
            // removed and freed.
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
            r->responseCode_ = code;
            std::string error;
            // tooLarge_ is tested first because OnData's refusal reaches libcurl as a write error,
            // whose own text would hide the real cause.
            if (r->tooLarge_ || msg->data.result == CURLE_FILESIZE_EXCEEDED)
                error = fmt::format("the response is over {} bytes", r->options_.maxBytes);
            else if (msg->data.result != CURLE_OK)
                error = curl_easy_strerror(msg->data.result);
            else if (code >= 400)
                error = fmt::format("HTTP error {}", code);
            Detach(*r, std::move(error));
        }
        for (auto& r : running) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                                  &length) == CURLE_OK)
                r->expected_ = length;
        }
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        const size_t n = size * count;
        // With a cap of 100 and 90 bytes held, 10 more are taken but 20 more are refused whole, so
        // bytes_ never exceeds the cap.
        if (r->bytes_.size() + n > r->options_.maxBytes) {
            r->tooLarge_ = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        r->bytes_.insert(r->bytes_.end(), data, data + n);
        return n;
    }
};

namespace {
bool IsWebUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}
}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestOptions options) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    // libcurl reads 0 as no limit or as its default for these settings, so each is raised to at
    // least 1.
    options.maxBytes = std::max<size_t>(options.maxBytes, 1);
    options.connectTimeoutMs = std::clamp(options.connectTimeoutMs, 1L, 600000L);
    options.timeoutMs = std::clamp(options.timeoutMs, 1L, 3600000L);
    r->options_ = options;
    if (!IsWebUrl(url)) {
        r->Finish(fmt::format("only http and https URLs are fetched, not '{}'", url));
        return r;
    }
    Engine* engine = Engine::Current();
    if (!engine) {
        r->Finish("no engine to run the request");
        return r;
    }
    Impl* impl = engine->Get<Impl>();
    if (!impl) impl = &engine->AddSubsystem<Impl>();
    CURL* easy = impl->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        r->Finish("the request could not be started");
        return r;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    if (curl_multi_add_handle(impl->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        r->Finish("the request could not be started");
        return r;
    }
    // These are set only once the multi handle has taken the easy one, so a failed start has
    // nothing for Detach to undo.
    r->easy_ = easy;
    r->owner_ = impl;
    impl->running.push_back(r);
    return r;
}

WebRequest::~WebRequest() {
    // Running requests are held by their engine, so one that goes is already detached.
}

void WebRequest::Finish(std::string error) {
    if (done_) return;
    error_ = std::move(error);
    done_ = true;
}

float WebRequest::progress() const {
    if (done_) return 1;
    if (expected_ <= 0) return 0;
    // 500 of 1000 bytes give 0.5; the 0.99 cap keeps 1 for requests that are done, even when all
    // bytes are in.
    return std::min(0.99f, static_cast<float>(bytes_.size()) / static_cast<float>(expected_));
}

void WebRequest::Abort() {
    if (done_) return;
    if (owner_) {
        Impl* owner = owner_;
        auto it = std::find_if(owner->running.begin(), owner->running.end(),
                               [&](const auto& r) { return r.get() == this; });
        // Erasing the entry may drop the last reference to this object, so keep holds it until
        // Detach has returned.
        std::shared_ptr<WebRequest> keep = it != owner->running.end() ? *it : nullptr;
        if (it != owner->running.end()) owner->running.erase(it);
        owner->Detach(*this, "aborted");
        return;
    }
    Finish("aborted");
}

void WebRequest::Poll() {
    if (Engine* engine = Engine::Current())
        if (Impl* impl = engine->Get<Impl>()) impl->Advance();
}

size_t WebRequest::Pending() {
    Engine* engine = Engine::Current();
    Impl* impl = engine ? engine->Get<Impl>() : nullptr;
    return impl ? impl->running.size() : 0;
}

}  // namespace host
