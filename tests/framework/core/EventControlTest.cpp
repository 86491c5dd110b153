// The process-wide bus with its per-owner records. The bus lives for the whole test run,
// so every test uses keys of its own.
#include "framework/core/EventControl.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/KEvent.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

namespace NembraEngine {
namespace {

using testsupport::LogCapture;

// The smallest host::Object there is, used only for its identity as the owner of registrations.
struct Owner : host::Object {};

// A handler target that writes its name to a journal it does not own. Several listeners share one
// journal, so the order of calls between them can be seen.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    void OnNone() { journal->push_back(name); }
    void OnMap(int id) { journal->push_back(name + ":" + std::to_string(id)); }
};

class EventControlTest : public ::testing::Test {
  protected:
    // A key no other test uses.
    std::string Key(const char* suffix) const {
        // The running test's name comes first, so the suffix "K" in one test and in another give
        // different keys on the shared bus.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + suffix;
    }

    LogCapture log;
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Listener c{"c", &journal};
};

TEST_F(EventControlTest, InstanceIsOneBusForTheWholeRun) {
    EXPECT_EQ(&EventControl::Instance(), &EventControl::Instance());
    IEvent& bus = EventControl::Instance();
    const std::string key = Key("K");
    bus.AddListener(key, EventHandler::Bind(&a, &Listener::OnNone));
    EventControl::Dispatch(nullptr, key);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    // Removal takes a newly bound handler, so handlers match by object and method, not by being
    // the same instance. It is also needed as cleanup: the listener dies with the test, but the
    // bus lives on.
    bus.RemvoeListener(key, EventHandler::Bind(&a, &Listener::OnNone));
}

// The first owner registers a and c, with the second owner's b in between. Order a, b, c shows one
// list per key in order of registration; grouping by owner would give a, c, b.
TEST_F(EventControlTest, HandlersRunInRegistrationOrderAcrossOwners) {
    Owner first, second;
    const std::string key = Key("Map_Unlock");
    EventControl::AddListener(&first, key, EventHandler::Bind(&a, &Listener::OnMap));
    EventControl::AddListener(&second, key, EventHandler::Bind(&b, &Listener::OnMap));
    EventControl::AddListener(&first, key, EventHandler::Bind(&c, &Listener::OnMap));
    int mapId = 4;
    EventControl::Dispatch(nullptr, key, mapId);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:4", "b:4", "c:4"}));
    EventControl::RemvoeListener(&first);
    EventControl::RemvoeListener(&second);
}

TEST_F(EventControlTest, BulkRemovalDropsOnlyThatOwnersRegistrations) {
    Owner leaving, staying;
    const std::string k1 = Key("One"), k2 = Key("Two");
    EventControl::AddListener(&leaving, k1, EventHandler::Bind(&a, &Listener::OnNone));
    EventControl::AddListener(&staying, k1, EventHandler::Bind(&b, &Listener::OnNone));
    EventControl::AddListener(&leaving, k2, EventHandler::Bind(&c, &Listener::OnNone));
    EventControl::RemvoeListener(&leaving);
    // The sender is the owner whose handlers have just gone, and b still runs: the first argument
    // of Dispatch does not choose which handlers are called.
    EventControl::Dispatch(&leaving, k1);
    EventControl::Dispatch(&leaving, k2);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
    EXPECT_EQ(EventControl::Instance().ListenerCount(k2), 0u);
    // Removing the last handler leaves the key known with an empty list; the next test shows when
    // the key itself goes.
    EXPECT_TRUE(EventControl::Instance().ContainsKey(k2));
    EventControl::RemvoeListener(&staying);
}

TEST_F(EventControlTest, BulkRemovalOfAnOwnerThatNeverRegisteredDoesNothing) {
    Owner registered, stranger;
    const std::string key = Key("K");
    EventControl::AddListener(&registered, key, EventHandler::Bind(&a, &Listener::OnNone));
    // Drops anything logged by the registration, so the check below covers the bulk removal alone.
    log.Clear();
    EventControl::RemvoeListener(&stranger);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(EventControl::GetEventInfos(&stranger), nullptr);
    EventControl::Dispatch(nullptr, key);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    EventControl::RemvoeListener(&registered);
}

TEST_F(EventControlTest, SecondBulkRemovalDropsTheEmptiedKeyThenFindsItMissing) {
    Owner owner;
    const std::string key = Key("K");
    EventControl::AddListener(&owner, key, EventHandler::Bind(&a, &Listener::OnNone));
    EventControl::AddListener(&owner, key, EventHandler::Bind(&b, &Listener::OnNone));
    EventControl::AddListener(&owner, key, EventHandler::Bind(&c, &Listener::OnNone));
    EventControl::RemvoeListener(&owner);
    EXPECT_TRUE(EventControl::Instance().ContainsKey(key));
    EXPECT_EQ(log.Count("[Error]"), 0);

    // The three records are replayed against an empty list. The first replay finds the key empty
    // and drops it, and the other two find no key and log one error each, hence 2.
    EventControl::RemvoeListener(&owner);
    EXPECT_FALSE(EventControl::Instance().ContainsKey(key));
    EXPECT_EQ(log.Count("The Key Is Non-Exist In Delegate List..." + key + "</color>"), 2);
    EXPECT_EQ(log.Count("[Error]"), 2);
}

// An owner's records are a history, not a list of what is registered now: AddListener appends to
// them, and bulk removal walks them without clearing them.
TEST_F(EventControlTest, RecordsAreKeptAndReplayedByEveryBulkRemoval) {
    Owner owner;
    const std::string key = Key("K");
    EventControl::AddListener(&owner, key, EventHandler::Bind(&a, &Listener::OnNone));
    EventControl::RemvoeListener(&owner);
    ASSERT_NE(EventControl::GetEventInfos(&owner), nullptr);
    EXPECT_EQ(EventControl::GetEventInfos(&owner)->size(), 1u);

    // Registering again appends; the old record is replayed with the new one.
    EventControl::AddListener(&owner, key, EventHandler::Bind(&b, &Listener::OnNone));
    // Taken after the second registration, so the reference is to the list as it stands with both
    // records.
    const auto& records = *EventControl::GetEventInfos(&owner);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].key, EventKey(key));
    EXPECT_TRUE(records[1].handler == EventHandler::Bind(&b, &Listener::OnNone));
    // Replays the record of a, already gone from the bus, and then that of b, so neither handler
    // is left for the dispatch.
    EventControl::RemvoeListener(&owner);
    EventControl::Dispatch(nullptr, key);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventControlTest, SingleRemovalLeavesTheOwnersRecordsAlone) {
    Owner owner;
    const std::string key = Key("K");
    EventControl::AddListener(&owner, key, EventHandler::Bind(&a, &Listener::OnNone));
    EventControl::AddListener(&owner, key, EventHandler::Bind(&b, &Listener::OnNone));
    EventControl::RemvoeListener(&owner, key, EventHandler::Bind(&a, &Listener::OnNone));
    // Removing one handler changes the bus but not the records, so the count stays 2 although only
    // b is still called.
    EXPECT_EQ(EventControl::GetEventInfos(&owner)->size(), 2u);
    EventControl::Dispatch(&owner, key);
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
    EventControl::RemvoeListener(&owner);
}

// The bus refuses the null handler and never creates the key, yet the owner's record is appended
// all the same. Bulk removal replays that record, which is why a second message appears.
TEST_F(EventControlTest, RefusedNullHandlerIsStillRecordedAndReportedOnBulkRemoval) {
    Owner owner;
    const std::string key = Key("K");
    EventControl::AddListener(&owner, key, EventHandler());
    EXPECT_EQ(log.Count("Add Listener Is Null..." + key), 1);
    EXPECT_FALSE(EventControl::Instance().ContainsKey(key));
    ASSERT_NE(EventControl::GetEventInfos(&owner), nullptr);
    EXPECT_EQ(EventControl::GetEventInfos(&owner)->size(), 1u);
    EventControl::RemvoeListener(&owner);
    EXPECT_EQ(log.Count("Remove Listener Is Null..." + key), 1);
}

TEST_F(EventControlTest, OwnersAreTrackedByInstanceIdNotByAddress) {
    const std::string key = Key("K");
    // An optional builds its value in its own storage, so the second Owner gets the address of the
    // first. The assertion below confirms this, since the test would prove nothing otherwise.
    std::optional<Owner> slot;
    slot.emplace();
    const host::Object* firstAddress = &*slot;
    EventControl::AddListener(&*slot, key, EventHandler::Bind(&a, &Listener::OnNone));
    slot.reset();  // destroyed without removing its listeners

    slot.emplace();
    ASSERT_EQ(&*slot, firstAddress);
    EXPECT_EQ(EventControl::GetEventInfos(&*slot), nullptr);
    EventControl::RemvoeListener(&*slot);
    EventControl::Dispatch(nullptr, key);
    // Destroying an owner removes none of its handlers; a is still registered, and the new owner's
    // bulk removal did not touch it.
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    // Goes to the bus directly, because the records that list this handler belong to the destroyed
    // owner and the new one has none.
    EventControl::Instance().RemvoeListener(key, EventHandler::Bind(&a, &Listener::OnNone));
}

TEST_F(EventControlTest, NullOwnerIsAllowed) {
    const std::string key = Key("K");
    // Null owners share one set of records for the whole process, and other tests may have added
    // to it, so the test checks for growth by one and not for a fixed size.
    const size_t before =
        EventControl::GetEventInfos(nullptr) ? EventControl::GetEventInfos(nullptr)->size() : 0;
    EventControl::AddListener(nullptr, key, EventHandler::Bind(&a, &Listener::OnNone));
    ASSERT_NE(EventControl::GetEventInfos(nullptr), nullptr);
    EXPECT_EQ(EventControl::GetEventInfos(nullptr)->size(), before + 1);
    EventControl::Dispatch(nullptr, key);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    EventControl::RemvoeListener(nullptr, key, EventHandler::Bind(&a, &Listener::OnNone));
}

// A key made from the constant and one made from the plain text must compare equal, so that both
// reach the same handlers.
TEST_F(EventControlTest, WellKnownKeyIsItsOwnName) {
    EXPECT_EQ(EventKey(KEvent::AddLuaComponent), EventKey("AddLuaComponent"));
    EXPECT_EQ(EventKey(KEvent::AddLuaComponent).ToString(), "AddLuaComponent");
}

}  // namespace
}  // namespace NembraEngine

TEST(EventControlSafetyTest, AHandlerOfADestroyedObjectIsSkippedAndNeverMatchesAReusedAddress) {
    using NembraEngine::EventControl;
    using NembraEngine::EventHandler;
    testsupport::LogCapture log;
    host::Engine engine;
    // A component that counts its calls. Unlike the plain listeners above, it belongs to an engine
    // object, so the bus can find out that it was destroyed.
    struct Hud : host::Component {
        int scores = 0;
        void OnScore(int) { ++scores; }
    };
    auto* forgetful = host::GameObject::Create("Forgetful")->AddComponent<Hud>();
    auto stale = EventHandler::Bind(forgetful, &Hud::OnScore);
    EventControl::AddListener(forgetful, "SafetyScore", stale);
    // forgetful points to a destroyed component from here on and must not be used again; the test
    // goes on with the handler stored in stale.
    host::DestroyImmediate(forgetful->gameObject());  // never removed its handler

    auto* alive = host::GameObject::Create("Alive")->AddComponent<Hud>();
    // Registered after the stale handler on the same key, so its score of 1 shows that skipping
    // one handler does not stop those behind it.
    EventControl::AddListener(alive, "SafetyScore", EventHandler::Bind(alive, &Hud::OnScore));
    EXPECT_NO_THROW(EventControl::Dispatch(nullptr, "SafetyScore", 3));
    EXPECT_EQ(alive->scores, 1);
    EXPECT_TRUE(log.Contains("skipped a handler whose object was destroyed"));
    // Even if the new object took the old one's address, the old handler is not its handler.
    EXPECT_FALSE(stale == EventHandler::Bind(alive, &Hud::OnScore));
    EventControl::RemvoeListener(alive);
}
