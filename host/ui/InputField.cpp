/*
 * Edits text held as code points, so caret_ and anchor_ count characters rather than UTF-8 bytes;
 * the stretch between them is the selection. Selecting or clicking the field starts an edit and
 * keeps a copy of the text, OnUpdateSelected then runs the event system's queued input through
 * Insert or the key cases, and Escape, a submitting Return or deselection ends it. Code that
 * alters text_ must leave both indices within 0..size and refresh the label. Event handlers may
 * destroy the field, so OnSelect, OnDeselect and OnUpdateSelected hold a Ref and test it before
 * going on.
 */
#include "host/ui/InputField.h"

#include <algorithm>
#include <cstring>

#include "host/core/GameObject.h"
#include "host/ui/EventSystem.h"

namespace host {
namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsLatinLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string InputField::text() const {
    return utf8::Encode(text_);
}

// The cut takes characters off the end and collapses a selection to the caret. Handlers are told
// only when something was really cut.
void InputField::SetCharacterLimit(int limit) {
    limit_ = std::clamp(limit, 0, 100000);
    if (limit_ > 0 && text_.size() > static_cast<size_t>(limit_)) {
        text_.resize(static_cast<size_t>(limit_));
        SetCaretPosition(caret_);
        Changed();
    }
}

void InputField::SetCaretPosition(int position) {
    caret_ = anchor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    UpdateLabel();
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(text_.size());
}

// Judges one character against the text it would join, where at is the index it would get in t.
// Assign passes the text accepted so far, Insert the current text and caret.
bool InputField::Accepts(char32_t c, size_t at, const std::u32string& t) const {
    if (c == '\n') return lineType == LineType::MultiLineNewline && contentType == ContentType::Standard;
    // Besides keeping control characters out, this stops a zero from reaching strchr below, which
    // would match it with the end of the string.
    if (c < 32 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::IntegerNumber:
            // A minus must come first and be the only one: after "5" it is refused at index 1, but
            // with the caret moved back to 0 it is accepted.
            return IsDigit(c) || (c == '-' && at == 0 && t.find('-') == std::u32string::npos);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && at == 0 && t.find('-') == std::u32string::npos) ||
                   (c == '.' && t.find('.') == std::u32string::npos);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsLatinLetter(c);
        case ContentType::Name:
            // Letters of any script and single spaces between them.
            if (c == ' ') return at > 0 && t[at - 1] != ' ' && (at >= t.size() || t[at] != ' ');
            return IsLatinLetter(c) || c == '\'' || c >= 0x80;
        case ContentType::EmailAddress:
            if (c == '@') return t.find('@') == std::u32string::npos;
            // The c < 0x80 test has to come before the cast, since a larger code point cut down to
            // a char could match one of the marks.
            return IsDigit(c) || IsLatinLetter(c) ||
                   (c < 0x80 && std::strchr(".!#$%&'*+-/=?^_`{|}~", static_cast<char>(c)));
    }
    return false;
}

// Filters the value into a new string, so refused characters drop out and the rest close up: "1a2"
// in an IntegerNumber field becomes "12". A result equal to the current text returns before the
// label or the event is touched.
void InputField::Assign(const std::string& value, bool notify) {
    std::u32string in = utf8::Decode(value);
    std::u32string accepted;
    for (char32_t c : in) {
        if (limit_ > 0 && accepted.size() >= static_cast<size_t>(limit_)) break;
        if (Accepts(c, accepted.size(), accepted)) accepted.push_back(c);
    }
    if (accepted == text_) return;
    text_ = std::move(accepted);
    caret_ = std::min(caret_, static_cast<int>(text_.size()));
    anchor_ = std::min(anchor_, static_cast<int>(text_.size()));
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text());
}

bool InputField::DeleteSelection() {
    if (caret_ == anchor_) return false;
    const int lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
    text_.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    caret_ = anchor_ = lo;
    return true;
}

// A selection is removed before anything is inserted, so the text can count as changed even when
// no character of input is accepted.
bool InputField::Insert(std::u32string_view input) {
    bool changed = DeleteSelection();
    for (char32_t c : input) {
        // Accepts knows only '\n' as a line break and would refuse '\r' as a control character.
        if (c == '\r') c = '\n';
        if (limit_ > 0 && text_.size() >= static_cast<size_t>(limit_)) break;
        if (!Accepts(c, static_cast<size_t>(caret_), text_)) continue;
        text_.insert(text_.begin() + caret_, c);
        // DeleteSelection left both indices equal, so stepping one and copying it keeps them
        // together just behind the new character.
        caret_ = ++anchor_;
        changed = true;
    }
    return changed;
}

// Masking puts one star for each character, so the length stays the same and caret_ still marks
// where the composition goes. The composition is added to this copy only, not to text_.
std::string InputField::displayText() const {
    std::u32string shown = contentType == ContentType::Password || contentType == ContentType::Pin
                               ? std::u32string(text_.size(), U'*')
                               : text_;
    if (focused_) {
        if (auto* system = EventSystem::Current(); system && !system->composition().empty()) {
            shown.insert(static_cast<size_t>(std::min(caret_, static_cast<int>(shown.size()))),
                         utf8::Decode(system->composition()));
        }
    }
    return utf8::Encode(shown);
}

void InputField::UpdateLabel() {
    const std::string shown = displayText();
    if (Text* label = textComponent.Get()) label->text = shown;
    // Judged by the shown text, so a composition hides the placeholder even while text_ is empty.
    if (Graphic* p = placeholder.Get()) p->SetEnabled(shown.empty());
}

void InputField::Changed() {
    UpdateLabel();
    onValueChanged.Invoke(text());
}

void InputField::Awake() {
    Selectable::Awake();
    // Typed angle brackets are text, not tags.
    if (Text* label = textComponent.Get()) label->richText = false;
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (focused_ || readOnly || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection call below: should that lead to OnSelect, its ActivateInputField
    // returns at once and original_ stays as it is.
    focused_ = true;
    original_ = text_;
    caret_ = anchor_ = static_cast<int>(text_.size());
    if (auto* system = EventSystem::Current();
        system && system->currentSelectedGameObject() != gameObject()) {
        system->SetSelectedGameObject(gameObject());
    }
    UpdateLabel();
}

// focused_ is cleared before the event, so a handler that calls this again does not raise
// onEndEdit twice for one edit.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    anchor_ = caret_;
    UpdateLabel();
    onEndEdit.Invoke(text());
}

void InputField::OnSelect(BaseEventData& e) {
    Ref<InputField> self(this);
    Selectable::OnSelect(e);
    if (self) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    Ref<InputField> self(this);
    DeactivateInputField();
    if (self) Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
    ActivateInputField();
    Text* label = textComponent.Get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    if (!focused_ || !rt) return;
    // The caret goes to the nearest character edge on the clicked line.
    auto local = ui::ScreenPointToLocal(*rt, e.position);
    if (!local) return;
    TextLayoutResult layout = label->BuildQuads();
    if (layout.cursors.empty()) return;
    size_t best = 0;
    float bestScore = INFINITY;
    const float lineHeight = std::max(layout.lineHeight, 1.0f);
    // The index runs up to text_.size() inclusive, because the place after the last character is a
    // caret position too.
    for (size_t i = 0; i < layout.cursors.size() && i <= text_.size(); ++i) {
        const Vector2 c = layout.cursors[i];
        const float lineDistance = std::abs(local->y - (c.y + lineHeight * 0.3f)) / lineHeight;
        // The rounded line distance outweighs x. With a line height of 20 and a click at y 10, a
        // cursor at y 0 is 0.2 lines away and scores only its x distance, while one at y -20 is
        // 1.2 away and scores over a million.
        const float score = std::round(lineDistance) * 1e6f + std::abs(local->x - c.x);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    SetCaretPosition(static_cast<int>(best));
}

void InputField::OnSubmit(BaseEventData& e) {
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    auto* system = EventSystem::Current();
    if (!system) return;
    Ref<InputField> self(this);
    bool changed = false;
    for (const TextInputEvent& in : system->TakeTextInput()) {
        if (in.kind == TextInputEvent::Kind::Text) {
            changed |= Insert(utf8::Decode(in.text));
            continue;
        }
        // Read again for each event, since earlier ones in the batch may have changed the length.
        const int size = static_cast<int>(text_.size());
        // With shift held the anchor stays behind, which extends the selection.
        auto move = [&](int to) {
            caret_ = std::clamp(to, 0, size);
            if (!in.shift) anchor_ = caret_;
        };
        switch (in.key) {
            case EditKey::Backspace:
                if (DeleteSelection()) {
                    changed = true;
                } else if (caret_ > 0) {
                    text_.erase(static_cast<size_t>(--caret_), 1);
                    anchor_ = caret_;
                    changed = true;
                }
                break;
            case EditKey::Delete:
                if (DeleteSelection()) {
                    changed = true;
                } else if (caret_ < size) {
                    text_.erase(static_cast<size_t>(caret_), 1);
                    changed = true;
                }
                break;
            // Without shift, a selection collapses to its left edge instead of moving one step:
            // caret 5 and anchor 2 give 2, not 4.
            case EditKey::Left:
                if (!in.shift && caret_ != anchor_) {
                    move(std::min(caret_, anchor_));
                } else {
                    move(caret_ - 1);
                }
                break;
            case EditKey::Right:
                if (!in.shift && caret_ != anchor_) {
                    move(std::max(caret_, anchor_));
                } else {
                    move(caret_ + 1);
                }
                break;
            case EditKey::Home:
                move(0);
                break;
            case EditKey::End:
                move(size);
                break;
            case EditKey::SelectAll:
                SelectAll();
                break;
            // Puts back the text from activation and ends the edit; the rest of the batch is not
            // handled. Typing earlier in the same batch also sets changed, so handlers then hear
            // the restored text.
            case EditKey::Escape:
                changed |= text_ != original_;
                text_ = original_;
                caret_ = anchor_ = static_cast<int>(text_.size());
                if (changed) Changed();
                if (self) DeactivateInputField();
                return;
            // Submits unless the line type is MultiLineNewline. A pending change is reported
            // first, so handlers run in the order onValueChanged, onSubmit, onEndEdit.
            case EditKey::Return:
                if (lineType == LineType::MultiLineNewline) {
                    changed |= Insert(U"\n");
                    break;
                }
                if (changed) Changed();
                if (!self) return;
                onSubmit.Invoke(text());
                if (self) DeactivateInputField();
                return;
        }
    }
    if (changed && self) Changed();
    // Refreshed even without a text change, because the composition may have moved on.
    if (self) UpdateLabel();
}

}  // namespace host
