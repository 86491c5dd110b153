// A small UI world for the toolkit's tests: an engine with input and event systems, a root
// canvas at the screen's pixels, boxes placed by their lower-left corner, and scripted taps
// and drags played on a stepped clock.
#pragma once

#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"

namespace uitest {

inline constexpr float kFrame = 1.0f / 60.0f;

struct UiWorld {
    host::Engine engine;
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
    host::EventSystem& events = *host::EventSystem::Ensure(&engine);
    host::GameObject* canvasObject = nullptr;
    host::Canvas* canvas = nullptr;

    UiWorld() { canvasObject = MakeCanvas("Canvas", 0); }

    host::GameObject* MakeCanvas(const char* name, int sortingOrder) {
        host::GameObject* o = host::GameObject::CreateWithRect(name);
        auto* c = o->AddComponent<host::Canvas>();
        c->sortingOrder = sortingOrder;
        o->AddComponent<host::GraphicRaycaster>();
        if (!canvas) canvas = c;
        return o;
    }

    // A rect whose lower-left corner sits at (x, y) of its parent's lower-left corner.
    host::GameObject* Box(const char* name, host::Rect r, host::GameObject* parent = nullptr) {
        host::GameObject* o =
            host::GameObject::CreateWithRect(name, (parent ? parent : canvasObject)->transform());
        host::RectLayout layout;
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x, r.y};
        layout.sizeDelta = {r.width, r.height};
        host::RectTransform::Of(o)->SetLayout(layout);
        return o;
    }

    // A box with an image that takes hits.
    host::GameObject* Picture(const char* name, host::Rect r, host::GameObject* parent = nullptr) {
        host::GameObject* o = Box(name, r, parent);
        o->AddComponent<host::Image>();
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    void Tap(host::Vector2 p) {
        input.Play({{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }
    void Drag(host::Vector2 from, host::Vector2 to, int frames) {
        input.Play(host::DragScript(from, to, frames));
        Frames(frames + 2);
    }
};

}  // namespace uitest
