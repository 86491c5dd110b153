// A text label: what it shows and how. Drawing labels belongs to the UI renderer; content,
// screens and localisation set these fields.
#pragma once

#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
  public:
    std::string text;
    int fontSize = 28;
    Color color{0.2f, 0.2f, 0.2f, 1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool bold = false;
};

// Registers the UI components with the content registry.
void RegisterUiComponents();

}  // namespace host

template <>
struct host::EnumNames<host::TextAnchor> {
    static constexpr EnumName<TextAnchor> names[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};
