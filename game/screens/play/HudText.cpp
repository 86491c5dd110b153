/*
 * Looks up texts, controls and task targets for the match screens, turning each failure into an
 * empty answer and a warning. Two process-wide sets remember what was already reported, so a
 * lookup repeated every second does not flood the log.
 */
#include "game/screens/play/HudText.h"

#include <fmt/format.h>

#include <charconv>
#include <set>
#include <utility>

#include "framework/core/Log.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/core/GameObject.h"

namespace Gulpan {

namespace {

// Held inside a function so that the set is built on first use, whatever the order of static
// initialisation.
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
    // insert reports true in second only for an id not seen before, which is what limits the
    // warning to one.
    if (text.empty() && ReportedIds().insert(id).second)
        NembraEngine::Log::Warning("[hud] text " + std::to_string(id) + " is missing from Excel/language");
    return text;
}

void HudText::Missing(const NembraEngine::UiComponent* owner, const std::string& name) {
    const std::string screen = owner ? owner->gameObject()->name() : std::string("(none)");
    if (ReportedNames().insert({screen, name}).second)
        NembraEngine::Log::Warning("[hud] " + screen + " has no control " + name);
}

// Whole values go through long long to avoid a decimal part, so 12.0 gives 12. The value must fit
// in that type for the cast to be defined.
std::string HudText::Number(double value) {
    if (value == static_cast<double>(static_cast<long long>(value)))
        return std::to_string(static_cast<long long>(value));
    // Shortest text that reads back as the same float, as the screens' numbers are floats.
    return fmt::format("{}", static_cast<float>(value));
}

std::optional<int> HudText::TaskTarget(int type) {
    const auto& levels = HoleDataMgr::UserData.CurrRwLevels;
    // An out-of-range type counts as level 0. The level only serves the warning; the table lookup
    // takes the type alone.
    const int level =
        type >= 0 && type < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(type)] : 0;
    std::optional<std::string> text = ConfigMgr::GetRwInfoCompleteByType(type);
    if (text) {
        int value = 0;
        const char* end = text->data() + text->size();
        auto [ptr, ec] = std::from_chars(text->data(), end, value);
        // The parse must consume the whole text: 12 passes, while 12a stops early and an empty
        // text fails, and both end in the warning.
        if (ec == std::errc() && ptr == end) return value;
    }
    const std::string key = "task " + std::to_string(type) + "/" + std::to_string(level);
    if (ReportedNames().insert({"Excel/TableRW", key}).second)
        NembraEngine::Log::Warning("[hud] Excel/TableRW has no whole target count for task type " +
                                   std::to_string(type) + " at level " + std::to_string(level));
    return std::nullopt;
}

void HudText::ResetReported() {
    ReportedIds().clear();
    ReportedNames().clear();
}

}  // namespace Gulpan
