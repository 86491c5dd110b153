/*
 * Turns a profile into ordered JSON and back, and answers questions about its skins, maps and best
 * results. One field list per record serves both directions: Fields hands each key and member to a
 * visitor, which is a Writer when saving and a Reader when loading. ToValue and FromValue are
 * overload sets that recurse through records, vectors and arrays down to single values. Loading
 * starts from CreateNew, so the scenes table has to be filled before FromJson as well as before a
 * new profile. Values that do not fit become notes instead of stopping the load.
 */
#include "game/match/UserData.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "game/match/ConfigMgr.h"

namespace Gulpan {
namespace {
using host::OrderedJson;
using NembraEngine::Log;

// ---- field lists: one per record, in file order, shared by writing and reading

template <class S, class V>
requires std::same_as<std::remove_const_t<S>, UserSkin>
void Fields(S& s, V& v) {
    // The id has to stay first: Reader treats the first visited field as the entry's id, and
    // ReadEntry drops the entry when that one is unreadable.
    v("SkinId", s.SkinId);
    v("NewUnlock", s.NewUnlock);
}

// Not a list entry, so its first field has no special role: an unreadable ShockOpen keeps 1 and
// the other three are still read.
template <class S, class V>
requires std::same_as<std::remove_const_t<S>, UserSetting>
void Fields(S& s, V& v) {
    v("ShockOpen", s.ShockOpen);
    v("GraphicLevel", s.GraphicLevel);
    v("Music", s.Music);
    v("Sound", s.Sound);
}

// MapId comes first for the same reason as SkinId: with an unreadable id kept at its default, a
// score of 900 would be credited to map 0.
template <class S, class V>
requires std::same_as<std::remove_const_t<S>, MapMaxScore>
void Fields(S& s, V& v) {
    v("MapId", s.MapId);
    v("MaxScore", s.MaxScore);
}

template <class S, class V>
requires std::same_as<std::remove_const_t<S>, MapMaxProgress>
void Fields(S& s, V& v) {
    v("MapId", s.MapId);
    v("MaxProgress", s.MaxProgress);
}

// The keys are the file format, odd spellings included: after renaming one, stored values under
// the old key are ignored and the field loads its default. A member left out here is neither saved
// nor loaded. S is const when writing and mutable when reading, hence the remove_const_t.
template <class S, class V>
requires std::same_as<std::remove_const_t<S>, UserData>
void Fields(S& d, V& v) {
    v("UserName", d.UserName);
    v("Level", d.Level);
    v("CurExp", d.CurExp);
    v("CurSkin", d.CurSkin);
    v("MaxScore", d.MaxScore);
    v("SkinList", d.SkinList);
    v("WinCount", d.WinCount);
    v("LastRank", d.LastRank);
    v("LoignTime", d.LoignTime);
    v("LoignCount", d.LoignCount);
    v("KillMaxCount", d.KillMaxCount);
    v("EateLouMaxCount", d.EateLouMaxCount);
    v("EateCarMaxCount", d.EateCarMaxCount);
    v("EatePeopleMaxCount", d.EatePeopleMaxCount);
    v("EatePoliceMaxCount", d.EatePoliceMaxCount);
    v("GameModel", d.GameModel);
    v("setting", d.setting);
    v("StartOdds", d.StartOdds);
    v("CurCoin", d.CurCoin);
    v("MaxScoreScene", d.MaxScoreScene);
    v("MaxProgressScene", d.MaxProgressScene);
    v("GiftCoinCount", d.GiftCoinCount);
    v("DoubleCoinAwardCount", d.DoubleCoinAwardCount);
    v("PlayGameCount", d.PlayGameCount);
    v("IsExistLinkReward", d.IsExistLinkReward);
    v("CityList", d.CityList);
    v("CurMapId", d.CurMapId);
    v("shareCount", d.shareCount);
    v("lastOperate", d.lastOperate);
    v("FirstClaModel", d.FirstClaModel);
    v("UnlockSkinCount", d.UnlockSkinCount);
    v("FinishSingleModel", d.FinishSingleModel);
    v("awardStep", d.awardStep);
    v("TimerCount", d.TimerCount);
    v("awardCount", d.awardCount);
    v("niudanCount_N", d.niudanCount_N);
    v("niudanCount", d.niudanCount);
    v("freeAwardCount", d.freeAwardCount);
    v("showResultAward", d.showResultAward);
    v("showAdsForMode2", d.showAdsForMode2);
    v("showAdsForMode3", d.showAdsForMode3);
    v("Mode1Times", d.Mode1Times);
    v("Mode3Times", d.Mode3Times);
    v("Mode2Times", d.Mode2Times);
    v("challengeFreeCount", d.challengeFreeCount);
    v("personalFreeCount", d.personalFreeCount);
    v("challengeAdsCount", d.challengeAdsCount);
    v("personalAdsCount", d.personalAdsCount);
    v("watchChallengeAds", d.watchChallengeAds);
    v("watchPersonalAds", d.watchPersonalAds);
    v("awardStep1", d.awardStep1);
    v("awardStep2", d.awardStep2);
    v("awardStep3", d.awardStep3);
    v("awardStep4", d.awardStep4);
    v("awardStep5", d.awardStep5);
    v("timesNdwu", d.timesNdwu);
    v("tryMapId", d.tryMapId);
    v("speedUpPropsNum", d.speedUpPropsNum);
    v("openMainSkinOrSpeedUp", d.openMainSkinOrSpeedUp);
    v("CurrRwLevels", d.CurrRwLevels);
    v("CurrRwLevelsOver", d.CurrRwLevelsOver);
    v("CurrRwCompletion", d.CurrRwCompletion);
    v("WuXianJiaSu", d.WuXianJiaSu);
}

// ---- writing

OrderedJson ToValue(int v) {
    return v;
}
// Without this overload a bool would be promoted to int and written as a number, which the bool
// reader refuses.
OrderedJson ToValue(bool v) {
    return v;
}
OrderedJson ToValue(float v) {
    return host::JsonFromFloat(v);
}
OrderedJson ToValue(const std::string& v) {
    return v;
}
// Declared ahead because the templates below call one another. An overload declared after its
// caller would not be considered, since argument-dependent lookup does not reach into the unnamed
// namespace.
template <class T>
OrderedJson ToValue(const std::vector<T>& list);
template <class T, size_t N>
OrderedJson ToValue(const std::array<T, N>& list);
template <class T>
requires(!std::is_arithmetic_v<T>) OrderedJson ToValue(const T& record);

struct Writer {
    OrderedJson& out;
    template <class T>
    void operator()(const char* key, const T& value) {
        // Keys are added in the order of the calls in Fields, which gives the file its key order.
        out[key] = ToValue(value);
    }
};

// Vectors and arrays match this template too, but their own overloads are more specialised and
// win, so records such as UserSetting end up here.
template <class T>
requires(!std::is_arithmetic_v<T>) OrderedJson ToValue(const T& record) {
    OrderedJson out = OrderedJson::object();
    Writer writer{out};
    Fields(record, writer);
    return out;
}

template <class T>
OrderedJson ToValue(const std::vector<T>& list) {
    // An explicit array, so an empty list is written as [] and reads back as an empty list.
    OrderedJson out = OrderedJson::array();
    for (const T& item : list) out.push_back(ToValue(item));
    return out;
}

// Writes exactly N elements, the length the reading side insists on.
template <class T, size_t N>
OrderedJson ToValue(const std::array<T, N>& list) {
    OrderedJson out = OrderedJson::array();
    for (const T& item : list) out.push_back(ToValue(item));
    return out;
}

// ---- reading: a value that does not fit its field leaves the field's default and a note; a
// list entry whose id cannot be read is dropped, as a default id would make it another entry

class Notes {
  public:
    // A null out is allowed and turns both Add methods into no-ops, so the reading code needs no
    // checks of its own. The list is borrowed and must outlive this object.
    explicit Notes(std::vector<std::string>* out) : out_(out) {}
    void Add(const std::string& where, const std::string& what) {
        if (out_) out_->push_back(where + ": " + what);
    }
    void AddAll(const std::vector<std::string>& notes) {
        if (out_) out_->insert(out_->end(), notes.begin(), notes.end());
    }

  private:
    std::vector<std::string>* out_;
};

// An empty where means the top level: "" with "Level" gives "Level", while "setting" with "Music"
// gives "setting.Music".
std::string Member(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

// The index counts from 0. "SkinList" with 2 gives "SkinList[2]", which Member can extend to
// "SkinList[2].SkinId".
std::string Element(const std::string& where, size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

std::string Misfit(const OrderedJson& j, const char* wanted) {
    return fmt::format("{} {} where {} belongs, default kept", j.is_array() || j.is_object() ? "an" : "a",
                       j.type_name(), wanted);
}

// Each answers whether out now holds the value read (exactly, or clamped to the type).
template <class N>
requires std::is_arithmetic_v<N>
bool ReadNumber(const OrderedJson& j, N& out, Notes& notes, const std::string& where) {
    // Converted into a scratch value, so out keeps its default unless the number is accepted.
    N value{};
    switch (host::JsonToNumber(j, value)) {
        case host::JsonNumber::Exact:
            out = value;
            return true;
        case host::JsonNumber::Clamped:
            // Clamping counts as read, so a list entry whose id is too large is kept under the
            // limit value instead of being dropped.
            out = value;
            notes.Add(where, fmt::format("out of range, clamped to {}", value));
            return true;
        case host::JsonNumber::Fractional:
            notes.Add(where, "not a whole number, default kept");
            return false;
        case host::JsonNumber::NotANumber:
            break;
    }
    notes.Add(where, Misfit(j, "a number"));
    return false;
}

// out is a non-const reference and must match the field's type exactly, so a field of another
// number type needs its own overload here before it compiles.
bool FromValue(const OrderedJson& j, int& out, Notes& notes, const std::string& where) {
    return ReadNumber(j, out, notes, where);
}

bool FromValue(const OrderedJson& j, float& out, Notes& notes, const std::string& where) {
    return ReadNumber(j, out, notes, where);
}

// No coercion: a stored 0 or 1 is a misfit and the default stays.
bool FromValue(const OrderedJson& j, bool& out, Notes& notes, const std::string& where) {
    if (!j.is_boolean()) {
        notes.Add(where, Misfit(j, "true or false"));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FromValue(const OrderedJson& j, std::string& out, Notes& notes, const std::string& where) {
    if (!j.is_string()) {
        notes.Add(where, Misfit(j, "a text"));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Declared first for the same lookup reason as the ToValue templates.
template <class T>
bool FromValue(const OrderedJson& j, std::vector<T>& out, Notes& notes, const std::string& where);
template <class T, size_t N>
bool FromValue(const OrderedJson& j, std::array<T, N>& out, Notes& notes, const std::string& where);
template <class T>
requires(!std::is_arithmetic_v<T>) bool FromValue(const OrderedJson& j, T& record, Notes& notes,
                                                  const std::string& where);

// Reads the members a record has; a missing key keeps the default, unknown keys are ignored.
struct Reader {
    const OrderedJson& in;
    Notes& notes;
    const std::string& where;
    bool first = true;
    bool badFirst = false;  // the first field (a list entry's id) was there but unreadable
    template <class T>
    void operator()(const char* key, T& value) {
        // Noted before the early return, so a missing first key still uses up the first place and
        // a later bad field is not mistaken for the id.
        const bool isFirst = first;
        first = false;
        auto it = in.find(key);
        if (it == in.end()) return;
        // FromValue must stand left of the && because it does the reading; the other way round,
        // fields after the first would never be read.
        if (!FromValue(*it, value, notes, Member(where, key)) && isFirst) badFirst = true;
    }
};

// Fills the record in place, so members missing from j keep what the caller put there. True means
// just that j was an object; fields that misfit have added their own notes.
template <class T>
requires(!std::is_arithmetic_v<T>) bool FromValue(const OrderedJson& j, T& record, Notes& notes,
                                                  const std::string& where) {
    if (!j.is_object()) {
        notes.Add(where, Misfit(j, "an object"));
        return false;
    }
    Reader reader{j, notes, where};
    Fields(record, reader);
    return true;
}

// A list entry: dropped when it is not an object or its id (the first field) cannot be read.
template <class T>
bool ReadEntry(const OrderedJson& j, T& record, Notes& notes, const std::string& where) {
    // Plain values have no id and no Fields overload. The if constexpr keeps the record branch
    // from being instantiated for them, which would not compile.
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return FromValue(j, record, notes, where);
    } else {
        if (!j.is_object()) {
            notes.Add(where, fmt::format("{} {} where an entry belongs, dropped", j.is_array() ? "an" : "a",
                                         j.type_name()));
            return false;
        }
        // Notes are held back until the entry is known to stay. Otherwise a dropped entry would
        // also report "default kept" for its fields; this way an id of "x" in SkinList[3] gives
        // one note, that the entry was dropped.
        std::vector<std::string> own;
        Notes local(&own);
        Reader reader{j, local, where};
        Fields(record, reader);
        if (reader.badFirst) {
            notes.Add(where, "its id is not a whole number, entry dropped");
            return false;
        }
        notes.AddAll(own);
        return true;
    }
}

template <class T>
bool FromValue(const OrderedJson& j, std::vector<T>& out, Notes& notes, const std::string& where) {
    if (!j.is_array()) {
        notes.Add(where, Misfit(j, "a list"));
        return false;
    }
    std::vector<T> list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        // Each entry starts from the type's own defaults, not from what out held at that position.
        T value{};
        // The path uses the position in the file, so notes still point to the right entry after
        // earlier ones were dropped.
        if (ReadEntry(j[i], value, notes, Element(where, i))) list.push_back(std::move(value));
    }
    // Replaces the old list instead of merging: a stored [] for SkinList leaves no skins, not the
    // nine starting ones. A value that is no list returned earlier and left out untouched.
    out = std::move(list);
    return true;
}

template <class T, size_t N>
bool FromValue(const OrderedJson& j, std::array<T, N>& out, Notes& notes, const std::string& where) {
    // The task code indexes every element: a list of another length keeps the default.
    if (!j.is_array() || j.size() != N) {
        notes.Add(where, fmt::format("not a list of {}, default kept", N));
        return false;
    }
    // An unreadable element keeps its own default.
    for (size_t i = 0; i < N; ++i) FromValue(j[i], out[i], notes, Element(where, i));
    // True even when elements were refused: [2, "x", 3, 1, 1] read into CurrRwLevels gives 2, 1,
    // 3, 1, 1 and one note.
    return true;
}

// Column 0 of a table row as an id; nullopt (and one line) when it is not a number.
std::optional<int> RowId(const CsvTable& table, const char* tableName, int index) {
    // Rows are found by the text of the index, so index 3 asks for "3"; the id itself is then read
    // from the row and may differ from the index.
    const CsvTable::Row* row = table.Find(std::to_string(index));
    if (!row) {
        Log::Error(std::string("[profile] ") + tableName + " has no row " + std::to_string(index));
        return std::nullopt;
    }
    const std::string& text = (*row)[0];
    int id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character it cannot use and reports success for "12a" with 12,
    // so the end position is checked too. Empty text, a leading space or a plus sign fail through
    // ec.
    if (ec != std::errc() || end != text.data() + text.size()) {
        Log::Error(std::string("[profile] ") + tableName + " row " + std::to_string(index) +
                   " has no numeric id");
        return std::nullopt;
    }
    return id;
}
}  // namespace

UserData UserData::CreateNew() {
    UserData data;
    // Map ids are the row indices of the scenes table: three rows give entries for 0, 1 and 2, and
    // an empty table gives none.
    int maps = ConfigMgr::ScenesConfig.Count();
    for (int i = 0; i < maps; ++i) {
        data.MaxScoreScene.push_back({i, 0});
        data.MaxProgressScene.push_back({i, 0.0f});
    }
    return data;
}

host::OrderedJson UserData::ToJson() const {
    return ToValue(*this);
}

std::optional<UserData> UserData::FromJson(const host::OrderedJson& json,
                                           std::vector<std::string>* problems) {
    if (!json.is_object()) return std::nullopt;
    // Defaults come first, so a file without MaxScoreScene still gets one entry per scene.
    UserData data = CreateNew();
    Notes notes(problems);
    const std::string top;
    // Visits the fields directly and leaves badFirst unread: UserName happens to be first but is
    // no id, so a misfit there just keeps the empty name.
    Reader reader{json, notes, top};
    Fields(data, reader);
    return data;
}

// 0 for a map without an entry. The loop does not stop at a match, so with duplicate ids from a
// file the last one counts.
int UserData::GetMaxScore(int mapId) const {
    int score = 0;
    for (const MapMaxScore& entry : MaxScoreScene) {
        if (entry.MapId == mapId) score = entry.MaxScore;
    }
    return score;
}

// Only raises: with 500 stored, 400 changes nothing and 600 replaces it. A map without an entry
// gets none here, so the entry has to come from CreateNew or the file.
void UserData::SetMaxScore(int score, int mapId) {
    for (MapMaxScore& entry : MaxScoreScene) {
        if (entry.MapId == mapId && entry.MaxScore < score) entry.MaxScore = score;
    }
}

float UserData::GetMaxProgress(int mapId) const {
    float progress = 0.0f;
    for (const MapMaxProgress& entry : MaxProgressScene) {
        if (entry.MapId == mapId) progress = entry.MaxProgress;
    }
    return progress;
}

// Works on CurMapId, unlike SetMaxScore, so the current map must be set before the call. A NaN
// fails the comparison and is ignored.
void UserData::SetMaxProgress(float progress) {
    for (MapMaxProgress& entry : MaxProgressScene) {
        if (entry.MapId == CurMapId && progress > entry.MaxProgress) entry.MaxProgress = progress;
    }
}

void UserData::UpdateSkin(int id, bool state) {
    Log::Debug("UpdateSkin: " + std::to_string(id));
    // An owned skin keeps its entry and its NewUnlock flag, and no duplicate is added.
    if (IsGetSkin(id)) return;
    SkinList.push_back({id, false});
}

// The pointer leads into SkinList and is for immediate use: adding a skin may move the elements
// and leave it dangling. Null when the skin is not owned.
UserSkin* UserData::GetSkin(int id) {
    auto it =
        std::find_if(SkinList.begin(), SkinList.end(), [id](const UserSkin& s) { return s.SkinId == id; });
    return it == SkinList.end() ? nullptr : &*it;
}

bool UserData::IsGetSkin(int id) const {
    return std::any_of(SkinList.begin(), SkinList.end(), [id](const UserSkin& s) { return s.SkinId == id; });
}

// Starts at 0, which is also the answer for an empty list; the starting skins give 25.
int UserData::MaxSkinId() const {
    int id = 0;
    for (const UserSkin& skin : SkinList) id = std::max(id, skin.SkinId);
    return id;
}

// Starts at 25, so that is the answer for an empty list and the highest value returned; the
// starting skins give 0.
int UserData::MinSkinId() const {
    int id = 25;
    for (const UserSkin& skin : SkinList) id = std::min(id, skin.SkinId);
    return id;
}

std::vector<int> UserData::GetLockSkinList() const {
    std::vector<int> locked;
    int count = ConfigMgr::SkinConfig.Count();
    for (int i = 0; i < count; ++i) {
        std::optional<int> id = RowId(ConfigMgr::SkinConfig, "Excel/skin", i);
        // A row without a readable id was logged by RowId and is passed over, so it never counts
        // as locked.
        if (id && !IsGetSkin(*id)) locked.push_back(*id);
    }
    return locked;
}

// True when no locked skin is left, which includes an empty skins table. The whole list is rebuilt
// on each call.
bool UserData::HaveAllLockSkin() const {
    return GetLockSkinList().empty();
}

// CityList reuses UserSkin, so SkinId holds a map id here. The pointer lasts no longer than one
// from GetSkin: AddCity may invalidate it.
UserSkin* UserData::GetCity(int id) {
    auto it =
        std::find_if(CityList.begin(), CityList.end(), [id](const UserSkin& c) { return c.SkinId == id; });
    return it == CityList.end() ? nullptr : &*it;
}

bool UserData::IsBuyCity(int id) const {
    return std::any_of(CityList.begin(), CityList.end(), [id](const UserSkin& c) { return c.SkinId == id; });
}

void UserData::AddCity(int id, bool state, bool isNotice) {
    Log::Debug("AddCity: " + std::to_string(id));
    // Checked before anything else, so unlocking a map twice neither sends the event again nor
    // adds a second entry.
    if (IsBuyCity(id)) return;
    // Sent before the entry is added: a handler that runs during Dispatch still finds
    // IsBuyCity(id) false.
    if (isNotice) NembraEngine::EventControl::Dispatch(nullptr, "Map_Unlock", id);
    CityList.push_back({id, false});
    Log::Info(static_cast<int>(CityList.size()));
}

// Uses the row index itself as the map id, matching CreateNew, whereas skins read theirs from the
// table. Four scenes with maps 0 and 2 unlocked give 1 and 3.
std::vector<int> UserData::GetLockMapList() const {
    std::vector<int> locked;
    int count = ConfigMgr::ScenesConfig.Count();
    for (int id = 0; id < count; ++id) {
        if (!IsBuyCity(id)) locked.push_back(id);
    }
    return locked;
}

}  // namespace Gulpan
