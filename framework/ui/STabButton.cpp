/*
 * Shows which tab of a group is chosen by swapping sprites. Awake takes the image's current sprite
 * as the normal one and the button's highlighted sprite as the chosen one, then adds the tab to
 * the static list. A click resets the whole group, the clicked tab included, and only then
 * highlights that tab; the other order would undo the highlight.
 */
#include "framework/ui/STabButton.h"

#include "host/core/GameObject.h"
#include "host/ui/Image.h"

namespace NembraEngine {

namespace {
// The button's target graphic comes first; an Image on the button's own object is used when the
// target is missing or of another kind.
host::Image* ImageOf(const host::Button* button) {
    if (!button) return nullptr;
    if (auto* image = dynamic_cast<host::Image*>(button->targetGraphic.Get())) return image;
    return button->gameObject()->GetComponent<host::Image>();
}
}  // namespace

void STabButton::Awake() {
    host::Button* button = gameObject()->GetComponent<host::Button>();
    if (!button) button = gameObject()->AddComponent<host::Button>();
    Btn = button;
    button->transition = host::Transition::SpriteSwap;
    if (host::Image* image = ImageOf(button)) NormalSprite = image->sprite;
    HighSprite = button->spriteState.highlightedSprite;
    STabButtonGroup::AddTabButton(this);
    button->onClick.AddListener([self = host::Ref<STabButton>(this)] {
        if (STabButton* s = self.Get()) s->OnClick();
    });
}

void STabButton::OnClick() {
    host::Ref<STabButton> self(this);
    STabButtonGroup::SetGroupToNormal(GroupId);
    if (!self) return;
    if (host::Image* image = ImageOf(Btn.Get())) image->sprite = HighSprite;
}

void STabButtonGroup::AddTabButton(STabButton* btn) {
    if (!btn) return;
    for (auto& listed : _tabButtonBuffer) {
        if (listed.Get() == btn) return;
    }
    _tabButtonBuffer.emplace_back(btn);
}

void STabButtonGroup::SetGroupToNormal(int groupId) {
    for (auto& listed : _tabButtonBuffer) {
        STabButton* tab = listed.Get();
        // Destroyed tabs are not taken off the list, so an entry may be dead.
        if (!tab || tab->IsDestroying() || tab->GroupId != groupId) continue;
        if (host::Image* image = ImageOf(tab->Btn.Get())) image->sprite = tab->NormalSprite;
    }
}

}  // namespace NembraEngine
