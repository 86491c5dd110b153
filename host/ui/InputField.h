// A text box: selected by a press, it takes typed text from the event system's text-input
// queue (the window feeds it from SDL text input, so input methods work), with a cursor, a
// selection, a character limit and a content type that decides which characters it accepts.
// It shows its text (or its placeholder when empty) through its text component.
#pragma once

#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace host {

enum class ContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
};
enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    std::string text() const;
    // Kept to the content type and the limit.
    void SetText(const std::string& value) { Assign(value, true); }
    void SetTextWithoutNotify(const std::string& value) { Assign(value, false); }
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int limit);  // 0: none; clamped to 0..100000, the text cut to it

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In characters (code points) of the text.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    int selectionAnchorPosition() const { return anchor_; }
    void SelectAll();
    // What the text component shows: the text (masked for passwords) with the input method's
    // composition at the cursor.
    std::string displayText() const;

    void Awake() override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

  private:
    void Assign(const std::string& value, bool notify);
    bool Accepts(char32_t c, size_t at, const std::u32string& text) const;
    // Replaces the selection with what is accepted of input; true when the text changed.
    bool Insert(std::u32string_view input);
    bool DeleteSelection();
    void UpdateLabel();
    void Changed();

    std::u32string text_;
    std::u32string original_;  // at activation, for Escape
    int limit_ = 0;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
};

}  // namespace host

template <>
struct host::EnumNames<host::ContentType> {
    static constexpr EnumName<ContentType> names[] = {{"Standard", ContentType::Standard},
                                                      {"IntegerNumber", ContentType::IntegerNumber},
                                                      {"DecimalNumber", ContentType::DecimalNumber},
                                                      {"Alphanumeric", ContentType::Alphanumeric},
                                                      {"Name", ContentType::Name},
                                                      {"EmailAddress", ContentType::EmailAddress},
                                                      {"Password", ContentType::Password},
                                                      {"Pin", ContentType::Pin}};
};

template <>
struct host::EnumNames<host::LineType> {
    static constexpr EnumName<LineType> names[] = {{"SingleLine", LineType::SingleLine},
                                                   {"MultiLineSubmit", LineType::MultiLineSubmit},
                                                   {"MultiLineNewline", LineType::MultiLineNewline}};
};
