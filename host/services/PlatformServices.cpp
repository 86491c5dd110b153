#include "host/services/PlatformServices.h"

#include <atomic>

namespace host {
namespace {
std::atomic<bool> deleteGameData{false};
}  // namespace

bool PlatformServices::IsDeleteGameData() {
    return deleteGameData.load();
}

void PlatformServices::SetDeleteGameData(bool value) {
    deleteGameData.store(value);
}

}  // namespace host
