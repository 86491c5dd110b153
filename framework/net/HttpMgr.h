// Form posts over HTTP for the game: a singleton behaviour whose end-of-frame routine
// advances its HttpFormClient, so callbacks run on the main thread without blocking it.
// Relies on SceneSingleton and HttpFormClient.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "framework/net/HttpFormClient.h"
#include "host/core/Routine.h"

namespace NembraEngine {

class HttpMgr : public SceneSingleton<HttpMgr> {
  public:
    // Whether the last request that ended failed on the network.
    static inline bool IsError = false;

    static void Post(const std::string& url, const std::string& field, const std::string& arg,
                     HttpFormClient::Callback callback);
    static void Post(const std::string& url, const std::optional<std::string>& method,
                     const std::string& field, const std::string& arg, HttpFormClient::Callback callback);

    HttpFormClient* Client() const { return _client.get(); }

    void Awake() override;

  private:
    host::Routine FrameRoutine();

    std::unique_ptr<HttpFormClient> _client;
};

}  // namespace NembraEngine
