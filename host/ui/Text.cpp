#include "host/ui/Text.h"

#include "host/content/ComponentRegistry.h"

namespace host {

void RegisterUiComponents() {
    ComponentRegistry::Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("bold", &Text::bold);
}

}  // namespace host
