#include "game/screens/TextFitter.h"

#include <vector>

#include "host/core/GameObject.h"

namespace Gulpan {

void TextFitter::Awake() {
    _startPosition = transform()->localPosition();
    _lab = gameObject()->GetComponent<host::Text>();
    // Its own text comes first in the subtree: the second one is the child's.
    std::vector<host::Text*> texts = gameObject()->GetComponentsInChildren<host::Text>(true);
    _childLab = texts.size() > 1 ? texts[1] : nullptr;
}

void TextFitter::Update() {
    host::Text* child = _childLab.Get();
    if (!child) return;
    host::Text* lab = _lab.Get();
    if (!lab) return;
    lab->text = child->text;
    transform()->SetLocalPosition({-(lab->preferredWidth() * 0.5f + 10), 0, 0});
}

}  // namespace Gulpan
