/*
 * Plays the click sound shared by the small panels' buttons.
 */
#include "game/screens/tips/TipsBinding.h"

#include "game/match/SoundManager.h"

namespace Gulpan::tips {

void PlayTap() {
    SoundManager::PlaySound("tap_button");
}

}  // namespace Gulpan::tips
