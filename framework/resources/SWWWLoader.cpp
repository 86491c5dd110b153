/*
 * Starts web requests as routines on the CommonSingleton object and hands each finished request to
 * a callback. Both entry points pack the request, callback and interval into a Download and pass
 * it to its own member routine. Without a CommonSingleton they return before any request is made,
 * and the callback is not called.
 */
#include "framework/resources/SWWWLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/core/Log.h"
#include "framework/core/SceneSingleton.h"

namespace NembraEngine {
namespace {

// Member routines of an object their frame keeps alive (clang 14 miscompiles free coroutines
// under the fuzzing sanitizers).
struct Download {
    std::shared_ptr<host::WebRequest> request;
    SWWWLoader::CallBack callBack;
    float interval = 0;

    void Report() const {
        // A failed request is logged and still reaches the callback. An empty callback is skipped,
        // since calling one would throw.
        if (!request->error().empty()) Log::Error(request->error());
        if (callBack) callBack(*request);
    }
    // keep is not read. The coroutine frame holds it, so this object outlives the caller's own
    // pointer.
    host::Routine Once(std::shared_ptr<Download> keep) {
        while (!request->isDone()) co_await host::NextFrame{};
        Report();
    }
    host::Routine Repeating(std::shared_ptr<Download> keep) {
        host::Ref<CommonSingleton> owner(CommonSingleton::Existing());
        // Progress of 1 ends the periodic calls, but the final report still waits for isDone().
        while (request->progress() < 1) {
            if (callBack) callBack(*request);
            // Checked after the callback and before the next wait; stopping here skips the final
            // Report.
            if (!owner.IsUsable()) co_return;
            if (interval > 0)
                co_await host::WaitSeconds{interval};
            else
                co_await host::NextFrame{};
        }
        while (!request->isDone()) co_await host::NextFrame{};
        Report();
    }
};

}  // namespace

void SWWWLoader::DownLoad(const std::string& resPath, CallBack callBack) {
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) return;
    auto download =
        std::make_shared<Download>(Download{host::WebRequest::Get(resPath), std::move(callBack), 0});
    common->StartRoutine(download->Once(download));
}

void SWWWLoader::RepeateCallBackDownLoad(const std::string& resPath, float jiangeCallBackTime,
                                         CallBack callBack) {
    // An interval from content may be anything: no faster than every frame, at most an hour.
    const float interval =
        std::isfinite(jiangeCallBackTime) ? std::clamp(jiangeCallBackTime, 0.0f, 3600.0f) : 0.0f;
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) return;
    auto download =
        std::make_shared<Download>(Download{host::WebRequest::Get(resPath), std::move(callBack), interval});
    common->StartRoutine(download->Repeating(download));
}

}  // namespace NembraEngine
