// The event bus on its own instance: registration order, removal rules, shapes, key
// equality and text forms, and changes to the bus made from inside a dispatch.
#include "framework/core/Event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace NembraEngine {
namespace {

using testsupport::LogCapture;

// Keys of this type need no name passed in: EventKey(Phase::Match) gets its text "Match" through
// the EventKeyName overload below.
enum class Phase { Menu, Match };
// Any value other than Menu comes out as "Match", so a further enumerator would need its own
// branch here before its log text could be told apart.
std::string_view EventKeyName(Phase phase) {
    return phase == Phase::Menu ? "Menu" : "Match";
}

// First has the value 0, the same as Phase::Menu, so a key of one against a key of the other
// differs by enum type alone. There is no EventKeyName for this type, so the tests hand its keys a
// name as second argument.
enum class Other { First };

// Writes every call into a shared journal, tagged with the listener's name.
struct Listener {
    std::string name;
    // Not owned. The listeners of a test point at one shared journal, so the order of calls across
    // different listeners can be read from it.
    std::vector<std::string>* journal;

    void OnNone() { journal->push_back(name); }
    // Listener "a" called with 42 writes "a:42".
    void OnInt(int v) { journal->push_back(name + ":" + std::to_string(v)); }
    // Takes the same arguments as OnInt but is another method, so a handler bound to it differs
    // from an OnInt handler by operation alone, not by shape.
    void OnOther(int v) { journal->push_back(name + "/other:" + std::to_string(v)); }
    // Joins the number and a letter for the flag: 3 and false on listener "a" give "a:3F".
    void OnIntBool(int v, bool b) { journal->push_back(name + ":" + std::to_string(v) + (b ? "T" : "F")); }
    void OnText(const std::string& s) { journal->push_back(name + ":" + s); }
    // The one const method here, so binding it also shows that Bind accepts const members.
    void OnFour(int a, const std::string& b, double c, char d) const {
        // The double is cut to int first, because std::to_string(2.0) would write "2.000000". With
        // 1, "x", 2.0 and 'z' listener "a" writes "a:1x2z".
        journal->push_back(name + ":" + std::to_string(a) + b + std::to_string(static_cast<int>(c)) + d);
    }
};

// A free function has no object to carry the journal, so it goes through this pointer. It must be
// set before FreeHandler is called; tests that only compare handlers leave it alone.
std::vector<std::string>* g_freeJournal = nullptr;
void FreeHandler(int v) {
    g_freeJournal->push_back("free:" + std::to_string(v));
}
// Serves only as a second function of the same signature to compare against FreeHandler; no test
// here dispatches to it.
void OtherFreeHandler(int v) {
    g_freeJournal->push_back("other:" + std::to_string(v));
}

// GoogleTest builds a new fixture for each test, so the bus, the captured log and the journal
// start empty every time and no test depends on another having run.
class EventTest : public ::testing::Test {
  protected:
    EventHandler H(Listener& l, void (Listener::*fn)()) { return EventHandler::Bind(&l, fn); }

    Event bus;
    // Also catches the lines that AddListener and RemvoeListener write, so a test interested in
    // one later call clears it just before that call.
    LogCapture log;
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Listener c{"c", &journal};
};

TEST_F(EventTest, HandlersRunInRegistrationOrderWithTheDispatchedArguments) {
    // The order b, a, c is neither alphabetical nor the order the listeners are declared in, so a
    // bus that sorted its handlers by either would fail.
    bus.AddListener("Score", EventHandler::Bind(&b, &Listener::OnInt));
    bus.AddListener("Score", EventHandler::Bind(&a, &Listener::OnInt));
    bus.AddListener("Score", EventHandler::Bind(&c, &Listener::OnInt));
    bus.Dispatch("Score", 42);
    // The parentheses around the vector are needed: the preprocessor does not treat braces as
    // grouping, and would split the macro's arguments at the commas inside them.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:42", "a:42", "c:42"}));
}

TEST_F(EventTest, EveryShapeFromNoneToFourArgumentsReachesItsHandler) {
    bus.AddListener("None", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener("Text", EventHandler::Bind(&a, &Listener::OnText));
    bus.AddListener("Pair", EventHandler::Bind(&a, &Listener::OnIntBool));
    bus.AddListener("Four", EventHandler::Bind(&a, &Listener::OnFour));
    // The text handler is reached both from a string literal and from a const std::string, and the
    // pair handler from a non-const int variable, so the caller's value category must not affect
    // which shape is matched.
    const std::string text = "lvalue";
    int level = 3;
    bus.Dispatch("None");
    bus.Dispatch("Text", "literal");
    bus.Dispatch("Text", text);
    bus.Dispatch("Pair", level, false);
    bus.Dispatch("Four", 1, std::string("x"), 2.0, 'z');
    // The five entries follow the five dispatches in order. The bare "a" comes from OnNone, which
    // writes the name alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a:literal", "a:lvalue", "a:3F", "a:1x2z"}));
}

TEST_F(EventTest, SameHandlerRegisteredTwiceRunsTwiceAndOneRemovalTakesOnlyTheFirst) {
    // Kept in a variable so that the very same handler value can be added twice and then removed
    // once.
    auto onInt = EventHandler::Bind(&a, &Listener::OnInt);
    bus.AddListener("K", onInt);
    bus.AddListener("K", EventHandler::Bind(&b, &Listener::OnInt));
    bus.AddListener("K", onInt);
    bus.Dispatch("K", 1);
    // The bus does not merge duplicates: the second registration keeps its own place behind b.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    journal.clear();
    bus.RemvoeListener("K", onInt);
    bus.Dispatch("K", 2);
    // From the list a, b, a the first a was taken, leaving b, a. Had the last one gone instead,
    // the journal would read a:2, b:2.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:2", "a:2"}));
}

TEST_F(EventTest, HandlerMadeAfreshRemovesTheStoredOne) {
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    bus.AddListener("K", EventHandler::Bind(&b, &Listener::OnInt));
    // This handler is built anew and equals the stored one by target and method, so callers can
    // unsubscribe without having kept the handler they registered.
    bus.RemvoeListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    bus.Dispatch("K", 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:5"}));
    EXPECT_EQ(bus.ListenerCount("K"), 1u);
}

// Equality is what removal relies on to find an entry, so each way in which two handlers can
// differ is tried by itself.
TEST_F(EventTest, HandlerEqualityMeansSameOperationOnSameTarget) {
    struct Case {
        const char* what;
        EventHandler left, right;
        bool equal;
    };
    // Handlers that differ in the method only are unequal, with or without a common shape. Binding
    // a method to a null target yields the null handler, equal to a default-built one, so such a
    // handler is caught by the null checks when it is registered.
    const Case cases[] = {
        {"same target and operation", EventHandler::Bind(&a, &Listener::OnInt),
         EventHandler::Bind(&a, &Listener::OnInt), true},
        {"other target", EventHandler::Bind(&a, &Listener::OnInt), EventHandler::Bind(&b, &Listener::OnInt),
         false},
        {"other operation, same shape", EventHandler::Bind(&a, &Listener::OnInt),
         EventHandler::Bind(&a, &Listener::OnOther), false},
        {"other operation and shape", EventHandler::Bind(&a, &Listener::OnInt),
         EventHandler::Bind(&a, &Listener::OnText), false},
        {"same free function", EventHandler::Function(&FreeHandler), EventHandler::Function(&FreeHandler),
         true},
        {"other free function", EventHandler::Function(&FreeHandler),
         EventHandler::Function(&OtherFreeHandler), false},
        {"free function against member", EventHandler::Function(&FreeHandler),
         EventHandler::Bind(&a, &Listener::OnInt), false},
        {"null against null", EventHandler(), EventHandler(), true},
        {"null against real", EventHandler(), EventHandler::Function(&FreeHandler), false},
        {"bound to no target is null", EventHandler::Bind(static_cast<Listener*>(nullptr), &Listener::OnInt),
         EventHandler(), true},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(tc.left == tc.right, tc.equal) << tc.what;
        // The comparison is repeated with the sides swapped, since equality has to be symmetric.
        EXPECT_EQ(tc.right == tc.left, tc.equal) << tc.what;
    }
}

TEST_F(EventTest, FreeFunctionsAreHandlersToo) {
    // Must come before the dispatch, because FreeHandler writes through this pointer without
    // checking it.
    g_freeJournal = &journal;
    bus.AddListener("K", EventHandler::Function(&FreeHandler));
    bus.Dispatch("K", 9);
    bus.RemvoeListener("K", EventHandler::Function(&FreeHandler));
    // The list for "K" is empty by now, so nothing is added and the journal still holds just the
    // entry for 9.
    bus.Dispatch("K", 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"free:9"}));
}

TEST_F(EventTest, RemovingTheLastHandlerKeepsTheKeyUntilASecondRemovalDropsIt) {
    auto onInt = EventHandler::Bind(&a, &Listener::OnInt);
    bus.AddListener("K", onInt);
    bus.RemvoeListener("K", onInt);
    // Drops the lines written by adding and removing, so the check below sees the output of the
    // dispatch alone.
    log.Clear();
    bus.Dispatch("K", 1);
    EXPECT_TRUE(journal.empty());
    // A key with an empty list still counts as known, so dispatching it runs nothing and gives no
    // warning. The warning is kept for keys the bus does not hold.
    EXPECT_FALSE(log.Contains("This event key is not exist: "));
    EXPECT_TRUE(bus.ContainsKey("K"));

    // Any handler will do: an empty list is dropped without looking for it.
    bus.RemvoeListener("K", EventHandler::Bind(&b, &Listener::OnText));
    // Removal thus has two stages: the first call empties the list, the next one erases the key.
    EXPECT_FALSE(bus.ContainsKey("K"));
    EXPECT_EQ(log.Count("[Error]"), 0);
    // The same dispatch as before now meets an unknown key, which shows the difference between an
    // empty list and no list: one warning is written.
    bus.Dispatch("K", 1);
    EXPECT_EQ(log.Count("This event key is not exist: K"), 1);
}

TEST_F(EventTest, RemovingAHandlerThatIsNotThereChangesNothingAndSaysNothing) {
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    log.Clear();
    bus.RemvoeListener("K", EventHandler::Bind(&b, &Listener::OnInt));
    // A missing handler under a known key with entries is ignored quietly, whereas a null handler
    // or an unknown key is logged as an error, as the test of refusals below shows.
    EXPECT_TRUE(log.Lines().empty());
    bus.Dispatch("K", 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1"}));
}

// Six calls produce eight lines. Adding and dispatching first write a trace line and then look at
// their input, so the null add and the dispatch without listeners give two lines each. Removal
// writes no trace, so each refused removal gives just its error.
TEST_F(EventTest, RefusalsAndTracingAreLoggedWithTheKeyAppended) {
    bus.AddListener("GameStart", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener("Tip", EventHandler());
    bus.RemvoeListener("Tip", EventHandler());
    bus.RemvoeListener("Never", EventHandler::Bind(&a, &Listener::OnNone));
    bus.Dispatch("GameStart");
    bus.Dispatch("Nobody");

    struct Expected {
        host::LogChannel channel;
        std::string tail;
    };
    // Listed in the order of the calls above, and compared by index, so the order of trace and
    // refusal within one call is checked too.
    const std::vector<Expected> expected = {
        {host::LogChannel::Plain, "[Critical] Event AddListener: GameStart</color>"},
        {host::LogChannel::Plain, "[Critical] Event AddListener: Tip</color>"},
        {host::LogChannel::Error, "[Error] Add Listener Is Null...Tip</color>"},
        {host::LogChannel::Error, "[Error] Remove Listener Is Null...Tip</color>"},
        {host::LogChannel::Error, "[Error] The Key Is Non-Exist In Delegate List...Never</color>"},
        {host::LogChannel::Plain, "[Critical] Event Dispatch: GameStart</color>"},
        {host::LogChannel::Plain, "[Critical] Event Dispatch: Nobody</color>"},
        {host::LogChannel::Warning, "[Warning] This event key is not exist: Nobody</color>"},
    };
    const auto lines = log.Lines();
    // Has to be an ASSERT, since the loop uses the index of a captured line to read the expected
    // ones and would run past the end if there were more lines than expected.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].channel, expected[i].channel) << lines[i].text;
        const std::string& text = lines[i].text;
        // Guards the subtraction below: the sizes are unsigned, so a line shorter than its tail
        // would wrap round to a huge offset and make substr throw.
        ASSERT_GE(text.size(), expected[i].tail.size());
        // Only the end is compared, because the front of the line carries the time of day.
        EXPECT_EQ(text.substr(text.size() - expected[i].tail.size()), expected[i].tail) << text;
    }
    // The refused null handler created no key.
    EXPECT_FALSE(bus.ContainsKey("Tip"));
}

// Equality of keys decides which listeners a dispatch reaches. A key is more than its text: the
// kind, the exact integer or enum type and the value all have to agree.
TEST_F(EventTest, KeysCompareByKindTypeAndValue) {
    struct Case {
        const char* what;
        EventKey left, right;
        bool equal;
    };
    // The optional name of an enum key is for display and plays no part in equality, so
    // Phase::Match equals itself under another name. Phase::Menu and Other::First share both the
    // value 0 and the text "Menu" here, yet stay different keys.
    const Case cases[] = {
        {"equal strings", "3", std::string("3"), true},
        {"string against integer", "3", 3, false},
        {"equal integers", 3, 3, true},
        {"other integer", 3, 4, false},
        {"int against int64", 3, int64_t{3}, false},
        {"enum by value", EventKey(Phase::Match), EventKey(Phase::Match, "other name"), true},
        {"enum values differ", EventKey(Phase::Menu), EventKey(Phase::Match), false},
        {"enum types differ", EventKey(Phase::Menu), EventKey(Other::First, "Menu"), false},
        {"enum against its number", EventKey(Phase::Menu), 0, false},
        {"enum against its name", EventKey(Phase::Menu), "Menu", false},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(tc.left == tc.right, tc.equal) << tc.what;
        // Equal keys must have equal hashes, or a hashed lookup would miss them. Unequal keys are
        // allowed to collide, so nothing is asked of their hashes.
        if (tc.equal) {
            EXPECT_EQ(tc.left.Hash(), tc.right.Hash()) << tc.what;
        }
    }
}

// Applies the rule for keys to the bus itself: listeners under "3" and under 3 sit in separate
// lists, and removing from one leaves the other alone.
TEST_F(EventTest, StringAndIntegerKeysOfTheSameDigitsAreIndependent) {
    bus.AddListener("3", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener(3, EventHandler::Bind(&b, &Listener::OnNone));
    bus.Dispatch("3");
    bus.Dispatch(3);
    bus.RemvoeListener(3, EventHandler::Bind(&b, &Listener::OnNone));
    bus.Dispatch("3");
    bus.Dispatch(3);
    // The last dispatch of 3 adds nothing since b was removed, while "3" still reaches a, which
    // gives a, b, a.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventTest, KeyTextFormsAreTheStringTheNumberOrTheEnumeratorName) {
    struct Case {
        EventKey key;
        std::string text;
    };
    // The largest uint64_t shows that unsigned values are printed as unsigned; read as a signed
    // 64-bit number the same bits would print as -1.
    const Case cases[] = {
        {"GameOver", "GameOver"},
        {7, "7"},
        {-12, "-12"},
        {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
        {EventKey(Phase::Match), "Match"},
        {EventKey(Other::First, "First"), "First"},
        {static_cast<const char*>(nullptr), ""},
    };
    for (const Case& tc : cases) EXPECT_EQ(tc.key.ToString(), tc.text);

    // Nobody listens to either key. The dispatches are made for their log lines, which must use
    // the same text forms as ToString.
    bus.Dispatch(7);
    bus.Dispatch(Phase::Menu);
    EXPECT_TRUE(log.Contains("Event Dispatch: 7</color>"));
    EXPECT_TRUE(log.Contains("This event key is not exist: 7</color>"));
    EXPECT_TRUE(log.Contains("This event key is not exist: Menu</color>"));
}

TEST_F(EventTest, ShapeMismatchRaisesAtThatHandlerAndStopsTheDispatch) {
    // The middle handler has the wrong shape, with a fitting one on each side, so the test shows
    // both what runs before the mismatch and what no longer runs after it.
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnIntBool));
    bus.AddListener("K", EventHandler::Bind(&b, &Listener::OnInt));
    bus.AddListener("K", EventHandler::Bind(&c, &Listener::OnIntBool));
    // Stays false only if the exception leaves Dispatch and reaches the caller, rather than being
    // caught inside the bus.
    bool after = false;
    auto dispatch = [&] {
        bus.Dispatch("K", 5, true);
        after = true;
    };
    EXPECT_THROW(dispatch(), InvalidCastException);
    EXPECT_FALSE(after);
    // Shapes are checked handler by handler as the dispatch gets to them, not for the whole list
    // up front: a has already run with 5 and true when b raises, and c is never reached.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5T"}));
}

// C++ would convert a long, an unsigned or a short to int in a plain call, but the bus does not.
// The argument types have to be those of the handler, and a const on the caller's variable makes
// no difference.
TEST_F(EventTest, ShapesMustMatchExactly) {
    struct Case {
        const char* what;
        // Each case wraps its dispatch in a lambda, because the argument type under test is fixed
        // at compile time and cannot be held as data in the table.
        std::function<void(Event&)> dispatch;
        bool matches;
    };
    const Case cases[] = {
        {"int", [](Event& e) { e.Dispatch("K", 1); }, true},
        {"const int lvalue",
         [](Event& e) {
             const int v = 1;
             e.Dispatch("K", v);
         },
         true},
        {"long", [](Event& e) { e.Dispatch("K", 1L); }, false},
        {"unsigned", [](Event& e) { e.Dispatch("K", 1u); }, false},
        {"short", [](Event& e) { e.Dispatch("K", static_cast<short>(1)); }, false},
        {"no argument", [](Event& e) { e.Dispatch("K"); }, false},
        {"int and bool", [](Event& e) { e.Dispatch("K", 1, true); }, false},
        {"text", [](Event& e) { e.Dispatch("K", "1"); }, false},
    };
    // One registration serves all cases. A mismatch that throws leaves the handler in place for
    // the next case.
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    for (const Case& tc : cases) {
        journal.clear();
        if (tc.matches) {
            EXPECT_NO_THROW(tc.dispatch(bus)) << tc.what;
            EXPECT_EQ(journal.size(), 1u) << tc.what;
        } else {
            EXPECT_THROW(tc.dispatch(bus), InvalidCastException) << tc.what;
            // The shape is refused before the handler is entered, so not even a partial call shows
            // up in the journal.
            EXPECT_TRUE(journal.empty()) << tc.what;
        }
    }
}

TEST_F(EventTest, InvalidCastMessageNamesBothShapes) {
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    try {
        bus.Dispatch("K", 1, true);
        // Reached only if Dispatch returns normally; without it the test would pass silently when
        // nothing is thrown.
        FAIL() << "no error raised";
    } catch (const InvalidCastException& e) {
        // The shape the handler takes comes first, then the shape it was called with, each as a
        // list of types in argument order.
        EXPECT_EQ(std::string(e.what()), "Event handler takes (int) but was called with (int, bool)");
    }
}

TEST_F(EventTest, ErrorRaisedByAHandlerPropagatesAndLaterHandlersDoNotRun) {
    // A local struct is enough as a target, since Bind accepts methods of any class and asks for
    // no common base.
    struct Thrower {
        void OnInt(int) { throw std::runtime_error("boom"); }
    } thrower;
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnInt));
    bus.AddListener("K", EventHandler::Bind(&thrower, &Thrower::OnInt));
    bus.AddListener("K", EventHandler::Bind(&b, &Listener::OnInt));
    EXPECT_THROW(bus.Dispatch("K", 1), std::runtime_error);
    // The entry from a stays: an error part-way does not undo the calls already made, and b behind
    // the thrower is not reached.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1"}));
    // The bus stays usable afterwards.
    bus.RemvoeListener("K", EventHandler::Bind(&thrower, &Thrower::OnInt));
    journal.clear();
    bus.Dispatch("K", 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
}

// Changes its bus from inside a handler, the way screens do when they react to an event.
struct Mutator {
    Event* bus;
    // The listener that AddOther puts on the bus and RemoveOther takes off; its OnNone writes its
    // name, so the journal shows whether it ran.
    Listener* other;
    std::vector<std::string>* journal;
    // Counts entries into Redispatch, so that it dispatches its own key once and does not recurse
    // for ever.
    int depth = 0;

    void AddOther() {
        journal->push_back("add");
        // Adds to "K", the key being dispatched when this runs, so the list changes while the bus
        // is going through it. Each call adds one more entry.
        bus->AddListener("K", EventHandler::Bind(other, &Listener::OnNone));
    }
    void RemoveOther() {
        journal->push_back("remove");
        bus->RemvoeListener("K", EventHandler::Bind(other, &Listener::OnNone));
    }
    void RemoveSelf() {
        journal->push_back("self");
        // Builds a handler equal to the one now running, by this object and this method, so the
        // bus drops the entry it is in the middle of calling.
        bus->RemvoeListener("K", EventHandler::Bind(this, &Mutator::RemoveSelf));
    }
    void Redispatch() {
        journal->push_back("enter" + std::to_string(depth));
        // The test reads depth before raising it: the outer call sees 0 and dispatches again, the
        // nested call sees 1 and goes straight on to "leave".
        if (depth++ == 0) bus->Dispatch("K");
        journal->push_back("leave");
    }
    void DispatchOther() {
        journal->push_back("forward");
        bus->Dispatch("Other", 8);
    }
};

TEST_F(EventTest, HandlerAddedDuringADispatchOfItsKeyRunsFromTheNextDispatch) {
    Mutator m{&bus, &b, &journal};
    bus.AddListener("K", EventHandler::Bind(&m, &Mutator::AddOther));
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnNone));
    EXPECT_NO_THROW(bus.Dispatch("K"));
    // By the end of this dispatch b is in the list but has not run: handlers appended on the way
    // are left for the next one.
    EXPECT_EQ(journal, (std::vector<std::string>{"add", "a"}));
    journal.clear();
    // Taken off first, or the second dispatch would run AddOther again and register b a second
    // time.
    bus.RemvoeListener("K", EventHandler::Bind(&m, &Mutator::AddOther));
    bus.Dispatch("K");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventTest, HandlerRemovedDuringADispatchBeforeItIsReachedDoesNotRun) {
    Mutator m{&bus, &b, &journal};
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener("K", EventHandler::Bind(&m, &Mutator::RemoveOther));
    bus.AddListener("K", EventHandler::Bind(&b, &Listener::OnNone));
    bus.AddListener("K", EventHandler::Bind(&c, &Listener::OnNone));
    EXPECT_NO_THROW(bus.Dispatch("K"));
    // Removing b while the second handler runs closes the gap in the list, yet c is still called
    // exactly once: it is neither skipped nor run twice.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "remove", "c"}));
    // Four were added and one removed, so the change made during the dispatch is lasting.
    EXPECT_EQ(bus.ListenerCount("K"), 3u);
}

TEST_F(EventTest, HandlerThatRemovesItselfAsTheLastOneEndsTheDispatchCleanly) {
    Mutator m{&bus, &b, &journal};
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener("K", EventHandler::Bind(&m, &Mutator::RemoveSelf));
    EXPECT_NO_THROW(bus.Dispatch("K"));
    EXPECT_NO_THROW(bus.Dispatch("K"));
    // In the first dispatch the list shrinks from two to one while its last entry is running, and
    // the loop has to stop there. The second dispatch finds a alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "self", "a"}));
}

TEST_F(EventTest, HandlerMayDispatchItsOwnKeyOrAnotherOne) {
    Mutator m{&bus, &b, &journal};
    bus.AddListener("K", EventHandler::Bind(&m, &Mutator::Redispatch));
    bus.AddListener("K", EventHandler::Bind(&m, &Mutator::DispatchOther));
    bus.AddListener("K", EventHandler::Bind(&a, &Listener::OnNone));
    bus.AddListener("Other", EventHandler::Bind(&c, &Listener::OnInt));
    bus.Dispatch("K");
    // The outer call writes enter0 and starts a nested dispatch, which runs through all three
    // handlers: enter1, leave, forward, c:8, a. Then the outer one carries on from where it was:
    // leave, forward, c:8, a. A nested dispatch does not disturb the position of the outer one.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter0", "enter1", "leave", "forward", "c:8", "a", "leave",
                                                 "forward", "c:8", "a"}));
}

TEST_F(EventTest, NullHandlerCannotBeCalledDirectly) {
    // The first pair of parentheses builds a null handler and the second calls it. The bus refuses
    // null handlers on registration, so this error is met only by code that calls a handler
    // itself.
    EXPECT_THROW(EventHandler()(), std::logic_error);
    EXPECT_TRUE(EventHandler().IsNull());
    // The shape can be read without calling the handler. The parentheses around the right side
    // keep the comma in the template arguments from splitting the macro's arguments.
    EXPECT_EQ(EventHandler::Bind(&a, &Listener::OnIntBool).Shape(), (EventShape::Of<int, bool>()));
}

}  // namespace
}  // namespace NembraEngine
