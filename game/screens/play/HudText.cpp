#include "game/screens/play/HudText.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "framework/core/Log.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/core/GameObject.h"

namespace Gulpan {

namespace {

std::set<int>& ReportedIds() {
    static std::set<int> ids;
    return ids;
}

std::set<std::pair<std::string, std::string>>& ReportedNames() {
    static std::set<std::pair<std::string, std::string>> names;
    return names;
}

}  // namespace

std::string HudText::Get(int id) {
    std::string text = MultiLanguageMgr::GetText(id);
    if (text.empty() && ReportedIds().insert(id).second)
        NembraEngine::Log::Warning("[hud] text " + std::to_string(id) + " is missing from Excel/language");
    return text;
}

void HudText::Missing(const NembraEngine::UiComponent* owner, const std::string& name) {
    const std::string screen = owner ? owner->gameObject()->name() : std::string("(none)");
    if (ReportedNames().insert({screen, name}).second)
        NembraEngine::Log::Warning("[hud] " + screen + " has no control " + name);
}

std::string HudText::Number(double value) {
    if (value == static_cast<double>(static_cast<long long>(value)))
        return std::to_string(static_cast<long long>(value));
    // Shortest text that reads back as the same float, as the screens' numbers are floats.
    return fmt::format("{}", static_cast<float>(value));
}

void HudText::ResetReported() {
    ReportedIds().clear();
    ReportedNames().clear();
}

}  // namespace Gulpan
