#include "framework/resources/SWWWLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/core/Log.h"
#include "framework/core/SceneSingleton.h"

namespace NembraEngine {
namespace {

void Report(const host::WebRequest& request, const SWWWLoader::CallBack& callBack) {
    if (!request.error().empty()) Log::Error(request.error());
    if (callBack) callBack(request);
}

host::Routine Download(std::shared_ptr<host::WebRequest> request, SWWWLoader::CallBack callBack) {
    while (!request->isDone()) co_await host::NextFrame{};
    Report(*request, callBack);
}

host::Routine RepeatDownload(std::shared_ptr<host::WebRequest> request, float interval,
                             SWWWLoader::CallBack callBack) {
    host::Ref<CommonSingleton> owner(CommonSingleton::Existing());
    while (request->progress() < 1) {
        if (callBack) callBack(*request);
        if (!owner.IsUsable()) co_return;
        if (interval > 0)
            co_await host::WaitSeconds{interval};
        else
            co_await host::NextFrame{};
    }
    while (!request->isDone()) co_await host::NextFrame{};
    Report(*request, callBack);
}

}  // namespace

void SWWWLoader::DownLoad(const std::string& resPath, CallBack callBack) {
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) return;
    common->StartRoutine(Download(host::WebRequest::Get(resPath), std::move(callBack)));
}

void SWWWLoader::RepeateCallBackDownLoad(const std::string& resPath, float jiangeCallBackTime,
                                         CallBack callBack) {
    // An interval from content may be anything: no faster than every frame, at most an hour.
    const float interval =
        std::isfinite(jiangeCallBackTime) ? std::clamp(jiangeCallBackTime, 0.0f, 3600.0f) : 0.0f;
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) return;
    common->StartRoutine(RepeatDownload(host::WebRequest::Get(resPath), interval, std::move(callBack)));
}

}  // namespace NembraEngine
