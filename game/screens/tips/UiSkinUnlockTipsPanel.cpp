#include "game/screens/tips/UiSkinUnlockTipsPanel.h"

#include <utility>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/ConfigMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/content/FieldCodec.h"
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

std::string Column(const CsvTable::Row& row, size_t i) {
    return i < row.size() ? row[i] : std::string();
}

}  // namespace

void UiSkinUnlockTipsPanel::Awake() {
    UiPanel::Awake();
    if (HasControl("Image_Skin"))
        SkinImage = Control<host::Image>("Image_Skin");
    else
        NembraEngine::Log::Error(name(), ": no child Image_Skin");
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
        host::Color color;
        if (host::fields::ParseColor(host::OrderedJson("#" + Column(*row, kColorColumn)), color, nullptr))
            SkinImage->color = color;
    }
    if (NameLab)
        NameLab->text =
            Column(*row, MultiLanguageMgr::LType == LanguageType::English ? kEnNameColumn : kNameColumn);
    host::Tween::Kill(transform());
    transform()->SetLocalPosition({0, kOffset, 0});
    host::Tween::NewSequence(transform())
        .Append(host::Tween::LocalMoveY(transform(), 0, kSlide).SetEase(host::Ease::OutExpo))
        .Append(host::Tween::LocalMoveY(transform(), 0, kStay))
        .Append(host::Tween::LocalMoveY(transform(), kOffset, kSlide).SetEase(host::Ease::InExpo))
        .AppendCallback([cb = std::move(callback)] {
            if (cb) cb();
        });
}

}  // namespace Gulpan
