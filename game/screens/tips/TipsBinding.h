// What the small panels share: finding a named control (one log line when the prefab lacks
// it) and the click sound every button of theirs plays.
#pragma once

#include <string>

#include "framework/ui/UiComponent.h"

namespace Gulpan::tips {

template <class T>
T* Bind(const NembraEngine::UiComponent& panel, const std::string& name) {
    return panel.Bound<T>(name);
}

// "tap_button", obeying the profile's sound switch.
void PlayTap();

}  // namespace Gulpan::tips
