/*
 * Forwards static Post calls to the HttpFormClient of the live singleton, which Awake creates
 * before it starts the routine that polls it at each end of frame.
 */
#include "framework/net/HttpMgr.h"

namespace NembraEngine {

void HttpMgr::Awake() {
    SceneSingleton<HttpMgr>::Awake();
    if (instance.Get() != this) return;  // a duplicate on its way out
    _client = std::make_unique<HttpFormClient>();
    StartRoutine(FrameRoutine());
}

host::Routine HttpMgr::FrameRoutine() {
    for (;;) {
        co_await host::EndOfFrame{};
        _client->Poll();
    }
}

void HttpMgr::Post(const std::string& url, const std::string& field, const std::string& arg,
                   HttpFormClient::Callback callback) {
    Post(url, std::nullopt, field, arg, std::move(callback));
}

void HttpMgr::Post(const std::string& url, const std::optional<std::string>& method, const std::string& field,
                   const std::string& arg, HttpFormClient::Callback callback) {
    HttpMgr* mgr = Instance();
    // Without a live manager the request is dropped and its callback never runs.
    if (!mgr || !mgr->_client) return;
    HttpFormClient* client = mgr->_client.get();
    client->Post(url, method, field, arg, [client, cb = std::move(callback)](const std::string& text) {
        // Copied before cb runs, so that cb sees the outcome of its own request.
        IsError = client->IsError();
        if (cb) cb(text);
    });
}

}  // namespace NembraEngine
