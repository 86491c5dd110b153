// Web downloads for the content update: the request runs on the shared CommonSingleton object
// and the callback gets it when done (also after an error, which it must look at itself).
// Relies on host::WebRequest.
#pragma once

#include <functional>
#include <string>

#include "host/platform/WebRequest.h"

namespace NembraEngine {

class SWWWLoader {
  public:
    using CallBack = std::function<void(const host::WebRequest&)>;

    static void DownLoad(const std::string& resPath, CallBack callBack);
    // Calls back every jiangeCallBackTime seconds while the download runs, then once when done.
    static void RepeateCallBackDownLoad(const std::string& resPath, float jiangeCallBackTime,
                                        CallBack callBack);
};

}  // namespace NembraEngine
