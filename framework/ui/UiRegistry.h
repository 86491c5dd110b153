// Registers the framework's panels and widgets with the content registry, so that screen
// content can carry them. The framework's copies of names the game also uses ("SUiPassEvent",
// "ScreenAdaptive") are registered with their namespace: "NembraEngine.SUiPassEvent".
#pragma once

namespace NembraEngine {
void RegisterUiFrameworkComponents();
}
