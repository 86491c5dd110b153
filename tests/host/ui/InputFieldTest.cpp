/*
 * Checks how a text field filters, edits and reports what is typed into it, by running a small UI
 * world frame by frame. Box wires up one field and records what its listeners hear. Focus taps it;
 * Type and Key queue input on the event system and then run one frame, since the queue is read
 * during a frame. The tests compare the stored text, the text on the label, the caret and the
 * recorded calls.
 */
#include "host/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// A name box at (100, 100) with a label and a placeholder.
struct Box {
    UiWorld ui;
    GameObject* root = ui.Picture("Input_Name", {100, 100, 300, 60});
    GameObject* label = ui.Box("Text", {10, 0, 280, 60}, root);
    GameObject* hint = ui.Box("Placeholder", {10, 0, 280, 60}, root);
    InputField* field = nullptr;
    std::vector<std::string> changes, ends, submits;

    // A limit of 0 leaves the length open: the queue test below types 512 characters into such a
    // field.
    explicit Box(ContentType type = ContentType::Standard, int limit = 0) {
        // Switched off while the parts are set, so the field wakes with its label, placeholder,
        // type and limit in place.
        root->SetActive(false);
        field = root->AddComponent<InputField>();
        field->textComponent = label->AddComponent<Text>();
        field->placeholder = hint->AddComponent<Text>();
        field->contentType = type;
        field->SetCharacterLimit(limit);
        root->SetActive(true);
        // The listeners capture this, so a Box must stay at its address. They are added last and
        // hear nothing of the setup.
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { submits.push_back(s); });
    }
    void Focus() { ui.Tap({200, 130}); }
    void Type(const std::string& s) {
        ui.events.QueueText(s);
        ui.Frames(1);
    }
    void Key(EditKey k, bool shift = false) {
        ui.events.QueueKey(k, shift);
        ui.Frames(1);
    }
    std::string shown() const { return label->GetComponent<Text>()->text; }
};

}  // namespace

TEST(InputFieldTest, TypingFillsAFocusedFieldUpToItsLimit) {
    Box box(ContentType::Standard, 5);
    box.Type("lost");
    EXPECT_EQ(box.field->text(), "") << "nothing is typed into a field that is not focused";
    EXPECT_FALSE(box.ui.events.WantsTextInput());
    box.Focus();
    EXPECT_TRUE(box.field->isFocused());
    EXPECT_TRUE(box.ui.events.WantsTextInput()) << "the window opens the input method now";
    EXPECT_TRUE(box.field->placeholder->enabled());
    box.Type("hel");
    // Three of the five places are taken, so only "lo" fits. The listener hears one change per
    // typed piece, not one per letter.
    box.Type("lo world");
    EXPECT_EQ(box.field->text(), "hello");
    EXPECT_EQ(box.shown(), "hello");
    EXPECT_FALSE(box.field->placeholder->enabled());
    EXPECT_EQ(box.changes, (std::vector<std::string>{"hel", "hello"}));
    EXPECT_EQ(box.field->caretPosition(), 5);
}

TEST(InputFieldTest, ChineseTextCountsInCharactersNotBytes) {
    Box box(ContentType::Standard, 3);
    box.Focus();
    // Four characters of three UTF-8 bytes each; a limit counted in bytes would keep just the
    // first.
    box.Type("你好世界");
    EXPECT_EQ(box.field->text(), "你好世");
    box.Key(EditKey::Backspace);
    EXPECT_EQ(box.field->text(), "你好");
    box.Key(EditKey::Left);
    box.Type("们");
    EXPECT_EQ(box.field->text(), "你们好");
}

TEST(InputFieldTest, TheContentTypeDecidesWhichCharactersGoIn) {
    // Whether a character is kept can depend on what stands before it: a minus counts only in
    // front, and a second point, a second @ or a second space in a row is dropped.
    struct Case {
        ContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ContentType::IntegerNumber, "-12a-3", "-123"}, {ContentType::DecimalNumber, "1.2.3x", "1.23"},
        {ContentType::Alphanumeric, "ab_c 1!", "abc1"}, {ContentType::Pin, "12ab34", "1234"},
        {ContentType::Name, "Li  Ming3", "Li Ming"},    {ContentType::EmailAddress, "a b@c@d.e", "ab@cd.e"},
        {ContentType::Standard, "a\tb\nc", "abc"},
    };
    for (const Case& c : cases) {
        Box box(c.type);
        box.Focus();
        box.Type(c.typed);
        EXPECT_EQ(box.field->text(), c.kept) << c.typed;
    }
}

TEST(InputFieldTest, EditingKeysMoveTheCaretAndEditTheSelection) {
    Box box;
    box.Focus();
    box.Type("abcdef");
    box.Key(EditKey::Home);
    box.Key(EditKey::Right);
    box.Key(EditKey::Right, true);
    box.Key(EditKey::Right, true);  // "bc" selected
    EXPECT_EQ(box.field->selectionAnchorPosition(), 1);
    EXPECT_EQ(box.field->caretPosition(), 3);
    box.Type("X");
    EXPECT_EQ(box.field->text(), "aXdef");
    // Typing X replaced "bc" and left the caret at 2, so Delete takes the d after it.
    box.Key(EditKey::Delete);
    EXPECT_EQ(box.field->text(), "aXef");
    box.Key(EditKey::SelectAll);
    box.Key(EditKey::Backspace);
    EXPECT_EQ(box.field->text(), "");
    box.Key(EditKey::Backspace);  // nothing left: no change heard
    EXPECT_EQ(box.changes.back(), "");
    EXPECT_EQ(std::count(box.changes.begin(), box.changes.end(), ""), 1);
}

TEST(InputFieldTest, ReturnSubmitsAndEscapeRestoresTheTextFromBeforeEditing) {
    Box box;
    box.Focus();
    box.Type("first");
    box.Key(EditKey::Return);
    EXPECT_FALSE(box.field->isFocused());
    EXPECT_EQ(box.submits, (std::vector<std::string>{"first"}));
    EXPECT_EQ(box.ends, (std::vector<std::string>{"first"}));

    box.ui.Tap({600, 600});  // deselect, then focus again
    box.Focus();
    EXPECT_EQ(box.field->caretPosition(), 0) << "the press landed left of the centred text";
    box.Key(EditKey::End);
    box.Type(" second");
    EXPECT_EQ(box.field->text(), "first second");
    // The text to restore is the one the field held when it gained focus. The second focus began
    // with "first", so Escape goes back to that and not to an empty field.
    box.Key(EditKey::Escape);
    EXPECT_EQ(box.field->text(), "first");
    EXPECT_FALSE(box.field->isFocused());
}

TEST(InputFieldTest, PressingElsewhereEndsTheEdit) {
    Box box;
    box.Focus();
    box.Type("abc");
    box.ui.Tap({600, 600});
    EXPECT_FALSE(box.field->isFocused());
    EXPECT_FALSE(box.ui.events.WantsTextInput());
    EXPECT_EQ(box.ends, (std::vector<std::string>{"abc"}));
}

TEST(InputFieldTest, PasswordsShowStarsAndTheCompositionShowsWhereItWillGo) {
    Box box(ContentType::Password);
    box.Focus();
    box.Type("abc");
    EXPECT_EQ(box.shown(), "***");
    EXPECT_EQ(box.field->text(), "abc");

    Box chinese;
    chinese.Focus();
    chinese.Type("我");
    // The composition is drawn at the caret but is not part of the text. Typing 爱 moves the caret
    // on, so "ai" shows behind it.
    chinese.ui.events.SetComposition("ai");
    chinese.Type("爱");
    EXPECT_EQ(chinese.shown(), "我爱ai");
    EXPECT_EQ(chinese.field->text(), "我爱");
}

TEST(InputFieldTest, TextSetInCodeIsCheckedLikeTypedText) {
    Box box(ContentType::IntegerNumber, 4);
    // The x does not use up a place: cutting to four first and filtering afterwards would leave
    // "123".
    box.field->SetText("12x345");
    EXPECT_EQ(box.field->text(), "1234");
    box.field->SetCharacterLimit(2);
    EXPECT_EQ(box.field->text(), "12");
    box.field->SetTextWithoutNotify("7");
    EXPECT_EQ(box.changes, (std::vector<std::string>{"1234", "12"}));
}

TEST(InputFieldTest, TheTextInputQueueIsBoundedAndEmptiesEachFrame) {
    Box box;
    box.Focus();
    for (int i = 0; i < 1000; ++i) box.ui.events.QueueText("x");
    box.ui.Frames(1);
    EXPECT_EQ(box.field->text().size(), 256u) << "a stuck frame never grows the queue without end";
    // Nothing new is queued, so an unchanged length shows that the first frame emptied the queue.
    box.ui.Frames(1);
    EXPECT_EQ(box.field->text().size(), 256u);
    box.ui.events.QueueText(std::string(10000, 'y'));
    box.ui.Frames(1);
    EXPECT_EQ(box.field->text().size(), 512u) << "one piece of typed text is cut too";
}
