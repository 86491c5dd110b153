/*
 * Places the rig on the followed player each frame and gives the scene camera below it a fixed
 * menu framing, a fixed match framing or one computed from a level. Awake looks the camera up
 * once; without one, the framing calls still set the rig itself and the shadow distance. That
 * distance is a shared quality setting, so the latest call decides it. The menu position comes
 * from the profile's current map, so the table and profile must be loaded before DefaultSetting.
 */
#include "game/match/FollowCamera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Log.h"
#include "game/match/CSVHelper.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GreyShaderController.h"
#include "game/match/HoleDataMgr.h"
#include "host/content/ProjectSettings.h"
#include "host/core/GameObject.h"
#include "host/tween/Tween.h"

namespace Gulpan {

namespace {

// The scenes table's column of the menu's rig place: "x|z".
constexpr size_t kGroundColumn = 13;

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one finite number: "12.5" passes, while "12.5 ", "" and "inf" give
    // nothing.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The rig's menu place on the current map, or nothing (logged) when the table has none.
std::optional<host::Vector3> MenuPlace() {
    const std::string key = std::to_string(HoleDataMgr::UserData.CurMapId);
    const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(key);
    // Column 13 is zero-based, so a usable row has at least 14 cells.
    if (!row || row->size() <= kGroundColumn) {
        NembraEngine::Log::Warning("FollowCamera: no ground place for map ", key, " in Excel/scenes");
        return std::nullopt;
    }
    const std::string& cell = (*row)[kGroundColumn];
    const std::vector<std::string> parts = CSVHelper::Split(cell, '|');
    // Exactly two parts are required: "3|-4" becomes (3, 0, -4).
    std::optional<float> x = parts.size() == 2 ? ParseFloat(parts[0]) : std::nullopt;
    std::optional<float> z = parts.size() == 2 ? ParseFloat(parts[1]) : std::nullopt;
    if (!x || !z) {
        NembraEngine::Log::Warning("FollowCamera: bad ground place \"", cell, "\" for map ", key,
                                   " in Excel/scenes");
        return std::nullopt;
    }
    return host::Vector3(*x, 0, *z);
}

}  // namespace

void FollowCamera::Awake() {
    // Stops at the first child whose subtree holds a camera, so child order decides between
    // several.
    for (int i = 0, n = transform()->childCount(); i < n && !sceneCamera_; ++i) {
        sceneCamera_ = transform()->GetChild(i)->gameObject()->GetComponentInChildren<host::Camera>(true);
    }
}

void FollowCamera::Update() {
    if (host::Transform* player = TrPlayer.Get()) transform()->SetPosition(player->position());
}

void FollowCamera::DefaultSetting() {
    // A scale tween from ChangeDistance that is still running would go on changing the scale set
    // below.
    host::Tween::Kill(transform());
    // Without a valid place the rig stays where it is and the rest of the framing still applies.
    if (auto place = MenuPlace()) transform()->SetPosition(*place);
    transform()->SetLocalScale(host::Vector3(1));
    host::QualitySettings::SetShadowDistance(100);
    if (host::Camera* camera = SceneCamera()) {
        camera->transform()->SetLocalPosition({0, 25, -25});
        camera->fieldOfView = 60;
        camera->transform()->SetLocalEulerAngles({45, 0, 0});
    }
    ActiveGrey(false);
}

void FollowCamera::PlaySetting() {
    transform()->SetLocalScale(host::Vector3(0.75f));
    host::QualitySettings::SetShadowDistance(60);
    if (host::Camera* camera = SceneCamera()) {
        camera->fieldOfView = 30;
        camera->transform()->SetLocalPosition({0, 45.9f, -32.7f});
        camera->transform()->SetLocalEulerAngles({55, 0, 0});
    }
    // Together with the camera's own 55 degrees this gives a pitch of 45.
    transform()->SetLocalEulerAngles({-10, 0, 0});
}

void FollowCamera::ChangeDistance(int level) {
    NembraEngine::Log::Info(" --- ChangeDistance --: ", level);
    // As a float, l keeps the divisions below fractional. Level 4 gives a scale of 2 / 1.5 + 0.1,
    // about 1.43, a tilt of -10.75, a field of view of 36 and a shadow distance of 140.
    const float l = static_cast<float>(level);
    // A level below 0 would make the root NaN.
    const float scale = std::sqrt(std::max(l, 0.0f)) / 1.5f + 0.1f;
    // Scaling the rig also stretches the camera's local offset, which pulls the view back. Only
    // this part is eased; tilt, field of view and shadows jump at once.
    host::Tween::Scale(transform(), host::Vector3(scale), kScaleTweenTime).SetEase(host::Ease::OutExpo);
    transform()->SetLocalEulerAngles({(l - 1) * -5 / 20 - 10, 0, 0});
    if (host::Camera* camera = SceneCamera()) camera->fieldOfView = l * 30 / 20 + 30;
    host::QualitySettings::SetShadowDistance(l * 20 + 60);
}

void FollowCamera::ActiveGrey(bool state) {
    host::Camera* camera = SceneCamera();
    if (!camera) return;
    host::GameObject* object = camera->gameObject();
    auto* grey = object->GetComponent<GreyShaderController>();
    // The first call adds the effect even when it is to be off; later calls reuse it.
    if (!grey) grey = object->AddComponent<GreyShaderController>();
    grey->ActiveGrey(state);
}

}  // namespace Gulpan
