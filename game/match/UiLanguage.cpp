/*
 * Looks up the text of key once at start; an object without a label is left alone.
 */
#include "game/match/UiLanguage.h"

#include "game/match/MultiLanguageMgr.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiLanguage::Start() {
    if (auto* label = GetComponent<host::Text>()) label->text = MultiLanguageMgr::GetText(key);
}

}  // namespace Gulpan
