/*
 * Puts a picture of the playing video on screen and holds no video state of its own. Sync asks the
 * services whether a video plays, builds the canvas on first need, switches the root on or off and
 * rewrites the number when the whole second changes. The close button calls back into
 * PlatformServices, and the next Sync that finds no video playing hides the canvas. One static
 * record remembers the engine and the objects built on it, so another engine or a destroyed root
 * leads to a new build.
 */
#include "host/services/VideoOverlay.h"

#include <cmath>
#include <string>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/core/Ref.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace host {
namespace {

// The engine pointer is only compared, never followed, so a record left from an earlier engine
// does no harm. shownSeconds at -1 means no number has been written yet.
struct Overlay {
    Engine* engine = nullptr;
    Ref<GameObject> root;
    Ref<Text> count;
    int shownSeconds = -1;
};

Overlay& State() {
    static Overlay overlay;
    return overlay;
}

GameObject* Box(const char* name, Transform* parent, RectLayout layout) {
    GameObject* o = GameObject::CreateWithRect(name, parent);
    RectTransform::Of(o)->SetLayout(layout);
    return o;
}

RectLayout Centred(Vector2 at, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = anchor;
    layout.anchoredPosition = at;
    layout.sizeDelta = size;
    return layout;
}

Text* Label(const char* name, Transform* parent, RectLayout layout, const std::string& text, int size,
            Color color) {
    Text* label = Box(name, parent, layout)->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = true;
    // The text lets taps through, so a tap on the X lands on the close button's image below it.
    label->raycastTarget = false;
    return label;
}

void Build(Overlay& overlay, Engine* engine) {
    EventSystem::Ensure(engine);
    GameObject* root = GameObject::CreateWithRect(VideoOverlay::kName);
    DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = VideoOverlay::kSortingOrder;
    root->AddComponent<CanvasScaler>();  // the game's 720 x 1280, matched by width
    root->AddComponent<GraphicRaycaster>();

    RectLayout full;
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    // The whole screen takes the taps, so nothing behind the video can be pressed.
    auto* screen = Box("Screen", root->transform(), full)->AddComponent<Image>();
    screen->color = {0.04f, 0.05f, 0.09f, 0.94f};
    Label("Title", root->transform(), Centred({0, 160}, {640, 90}), "广告 Ad", 56, {1, 1, 1, 1});
    Text* count =
        Label("Lab_Count", root->transform(), Centred({0, 0}, {400, 180}), "", 140, {1, 0.82f, 0.24f, 1});
    Label("Hint", root->transform(), Centred({0, -150}, {640, 60}),
          "看完可获得奖励 Watch to the end for the reward", 26, {0.8f, 0.82f, 0.9f, 1});

    GameObject* close = Box("Btn_Close", root->transform(), Centred({-70, -70}, {96, 96}, {1, 1}));
    auto* closeImage = close->AddComponent<Image>();
    closeImage->color = {1, 1, 1, 0.25f};
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = closeImage;
    button->onClick.AddListener([] { PlatformServices::CloseVideo(); });
    Label("Label", close->transform(), full, "X", 48, {1, 1, 1, 1});

    overlay.engine = engine;
    overlay.root = root;
    overlay.count = count;
    // The new label is empty, so the number must be written even if the old overlay last showed
    // the same second.
    overlay.shownSeconds = -1;
}

}  // namespace

void VideoOverlay::Sync() {
    Overlay& overlay = State();
    Engine* engine = Engine::Current();
    const bool playing = PlatformServices::IsVideoPlaying();
    if (!engine) return;
    if (overlay.engine != engine || !overlay.root) {
        if (!playing) return;  // built when first needed
        Build(overlay, engine);
    }
    GameObject* root = overlay.root.Get();
    if (!root) return;
    if (root->activeSelf() != playing) root->SetActive(playing);
    if (!playing) return;
    // Rounded up, so 4.2 seconds left reads 5, 0.3 reads 1, and 0 appears only when no time is
    // left.
    const int seconds = static_cast<int>(std::ceil(PlatformServices::VideoSecondsLeft()));
    if (seconds != overlay.shownSeconds) {
        overlay.shownSeconds = seconds;
        if (Text* count = overlay.count.Get()) count->text = std::to_string(seconds);
    }
}

GameObject* VideoOverlay::Root() {
    Overlay& overlay = State();
    return overlay.engine == Engine::Current() ? overlay.root.Get() : nullptr;
}

}  // namespace host
