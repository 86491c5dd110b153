#include "host/services/PlatformServices.h"

#include <atomic>

#include "host/core/HostLog.h"

namespace host {
namespace {
std::atomic<bool> deleteGameData{false};
std::atomic<bool> loadingPanelShown{true};
std::atomic<bool> logEnabled{true};
}  // namespace

bool PlatformServices::IsDeleteGameData() {
    return deleteGameData.load();
}

void PlatformServices::SetDeleteGameData(bool value) {
    deleteGameData.store(value);
}

void PlatformServices::HideLoadingPanel() {
    if (loadingPanelShown.exchange(false)) HostLog::Plain("[services] loading panel hidden");
}

bool PlatformServices::IsLoadingPanelShown() {
    return loadingPanelShown.load();
}

void PlatformServices::SetLogEnabled(bool enabled) {
    if (logEnabled.exchange(enabled) != enabled)
        HostLog::Plain(enabled ? "[services] on-screen log on" : "[services] on-screen log off");
}

bool PlatformServices::IsLogEnabled() {
    return logEnabled.load();
}

void PlatformServices::Reset() {
    deleteGameData.store(false);
    loadingPanelShown.store(true);
    logEnabled.store(true);
}

}  // namespace host
