// What the small panels share: finding a named control (one log line when the prefab lacks
// it) and the click sound every button of theirs plays.
#pragma once

#include <string>

#include "framework/core/Log.h"
#include "framework/ui/UiComponent.h"

namespace Gulpan::tips {

template <class T>
T* Bind(const NembraEngine::UiComponent& panel, const std::string& name) {
    if (!panel.HasControl(name)) {
        NembraEngine::Log::Error(panel.name(), ": no child ", name);
        return nullptr;
    }
    T* control = panel.Control<T>(name);
    if (!control) NembraEngine::Log::Error(panel.name(), ": child ", name, " is not of its kind");
    return control;
}

// "tap_button", obeying the profile's sound switch.
void PlayTap();

}  // namespace Gulpan::tips
