// The settlement's arithmetic beside its panel: ranks the player's hole by mode, pays
// experience and coins from the mode's reward table into the profile, records the map's best
// score or progress and advances the daily allowances of the extra modes. Relies on the player
// pool, the building pool, the reward tables, the localisation table and the SDK's analytics.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/ui/UiMediator.h"
#include "host/core/Ref.h"

namespace host {
class Slider;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class BasePlayer;
class CsvTable;
class UiSettlementPanel;

class UiSettlementMediator : public NembraEngine::UiMediator {
  public:
    host::Ref<UiSettlementPanel> _mUiSettlementPanel;
    host::Ref<BasePlayer> _mPlayer;
    host::Ref<host::Text> TitleLab;
    host::Ref<host::Text> RankLab;
    host::Ref<host::Text> XingLab;
    host::Ref<host::Text> GlodLab;
    host::Ref<host::Text> KilledLab;
    host::Ref<host::Text> ProgressLab;
    host::Ref<host::Text> RewardLab;
    host::Ref<host::Slider> ProgressSlider;
    int CurGlod = 0;
    int CurXing = 0;

    void Awake() override;

    void ClassicRank();
    void SurvivalRank();
    void PersonRank();
    // The skin, bonus-buff and final multipliers, then the payout into the profile.
    void SetData();
    // After survival and personal matches: a free play lasts one match, a video-bought
    // allowance three; then the profile's mode follows the current one.
    static void SurvivalModeRule();
    static void PersonalModeRule();

    // The localised text, or "" with one log line when the table has no such id.
    static std::string Text(int id);
    // Experience (column 1) and coins (column 2) of a reward row; nullopt with one log line when
    // the row is missing or not two whole numbers from 0 up.
    static std::optional<std::pair<int, int>> RewardRow(const CsvTable& table, const char* tableName,
                                                        int key);
    // value x 1.5 in single precision, truncated; held within the int range.
    static int OneAndHalf(int value);
    // Grade 1..7 of a personal match's share of the map.
    static int PersonGrade(float a);

  private:
    // Binds the label in the shown mode's group first, so that each group may hold its own.
    host::Text* FindText(const char* name) const;
};

}  // namespace Gulpan
