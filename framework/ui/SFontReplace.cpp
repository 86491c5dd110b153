/*
 * Sets TmpFont on the Text components of this object and of everything below it, overwriting
 * whatever font each had.
 */
#include "framework/ui/SFontReplace.h"

#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/ui/Text.h"

namespace NembraEngine {

namespace {
// Each child's subtree first, then the child.
void ReplaceBelow(host::Transform* t, const std::string& font) {
    for (int i = 0; i < t->childCount(); ++i) {
        host::Transform* child = t->GetChild(i);
        ReplaceBelow(child, font);
        for (host::Text* text : child->gameObject()->GetComponents<host::Text>()) text->font = font;
    }
}
}  // namespace

void SFontReplace::Replace() {
    ReplaceBelow(transform(), TmpFont);
    // ReplaceBelow starts at the children, so this object's own texts are handled here.
    for (host::Text* text : gameObject()->GetComponents<host::Text>()) text->font = TmpFont;
    host::HostLog::Plain("Replace Font Finish!");
}

}  // namespace NembraEngine
