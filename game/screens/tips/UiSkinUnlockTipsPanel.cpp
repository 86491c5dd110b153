/*
 * Fills the skin notice from the skin table and runs its slide in, pause and slide out as one
 * tween sequence. The table row gives the picture's tint and the name in the current language. The
 * callback sits at the end of the sequence, so a caller with more skins to announce can start the
 * next one from there.
 */
#include "game/screens/tips/UiSkinUnlockTipsPanel.h"

#include <cctype>
#include <optional>
#include <utility>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/ConfigMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

namespace {

// The skin table's columns: 1 name, 2 colour (hex without '#'), 4 English name.
constexpr size_t kNameColumn = 1;
constexpr size_t kColorColumn = 2;
constexpr size_t kEnNameColumn = 4;

// A row shorter than expected gives an empty string instead of a read past its end. An empty
// colour then fails HexColor's length test, and an empty name clears the label.
std::string Column(const CsvTable::Row& row, size_t i) {
    return i < row.size() ? row[i] : std::string();
}

// "rrggbb" from the table; none for anything else.
std::optional<host::Color> HexColor(const std::string& hex) {
    if (hex.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (char c : hex) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0) return std::nullopt;
        // Each digit shifts the earlier ones up by four bits, so red ends in the top byte:
        // "ff8000" becomes 0xff8000, which is red 1, green 128/255 (about 0.5) and blue 0.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return host::Color{((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f,
                       (value & 0xff) / 255.0f, 1};
}

}  // namespace

void UiSkinUnlockTipsPanel::Awake() {
    UiPanel::Awake();
    // "Image" is no control prefix: found by name.
    SkinImage = NembraEngine::ObjectExtend::GetImageByName(transform(), "Image_Skin");
    if (!SkinImage) NembraEngine::Log::Error(name(), ": no child Image_Skin");
    ContentLab = tips::Bind<host::Text>(*this, "Lab_Content");
    NameLab = tips::Bind<host::Text>(*this, "Lab_Name");
}

void UiSkinUnlockTipsPanel::ShowSkinUnLockTips(int skinId, std::function<void()> callback) {
    Show();
    const CsvTable::Row* row = ConfigMgr::SkinConfig.Find(std::to_string(skinId));
    if (!row) {
        NembraEngine::Log::Warning("UiSkinUnlockTipsPanel: no skin ", skinId, " in the skin table");
        return;
    }
    if (SkinImage) {
        // A colour that can't be parsed leaves the picture with the tint it had.
        if (auto color = HexColor(Column(*row, kColorColumn))) SkinImage->color = *color;
    }
    if (NameLab)
        NameLab->text =
            Column(*row, MultiLanguageMgr::LType == LanguageType::English ? kEnNameColumn : kNameColumn);
    host::Tween::Kill(transform());
    transform()->SetLocalPosition({0, kOffset, 0});
    // The steps run one after another: down from 200 to 0 in 0.2 s, a move from 0 to 0 that serves
    // as the 1 s pause, and back up in 0.2 s. The callback therefore comes about 1.4 s after the
    // start.
    host::Tween::NewSequence(transform())
        .Append(host::Tween::LocalMoveY(transform(), 0, kSlide).SetEase(host::Ease::OutExpo))
        .Append(host::Tween::LocalMoveY(transform(), 0, kStay))
        .Append(host::Tween::LocalMoveY(transform(), kOffset, kSlide).SetEase(host::Ease::InExpo))
        .AppendCallback([cb = std::move(callback)] {
            if (cb) cb();
        });
}

}  // namespace Gulpan
