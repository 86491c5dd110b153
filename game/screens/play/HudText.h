// Texts and controls of the match screens looked up without ever failing the screen: a missing
// text id or child logs one line (once per id or name) and answers the empty value.
#pragma once

#include <optional>
#include <string>

#include "framework/ui/UiComponent.h"

namespace Gulpan {

class HudText {
  public:
    HudText() = delete;

    // The localised text of id; empty (logged once per id) when the table has no such row.
    static std::string Get(int id);
    // The control registered under name as T; nullptr (logged once per screen and name) when absent.
    template <class T>
    static T* Control(const NembraEngine::UiComponent* owner, const std::string& name) {
        if (!owner || !owner->HasControl(name)) {
            Missing(owner, name);
            return nullptr;
        }
        return owner->Control<T>(name);
    }
    // The required count of a daily task type at its current level; none (logged once per type
    // and level) when the tasks table has no such row or its count is not a whole number.
    static std::optional<int> TaskTarget(int type);
    // A whole number written as C# writes a double by default: "12", "1.5", "0.07".
    static std::string Number(double value);
    // Forgets which ids and names were already reported (tests).
    static void ResetReported();

  private:
    static void Missing(const NembraEngine::UiComponent* owner, const std::string& name);
};

}  // namespace Gulpan
