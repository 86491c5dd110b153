// The desktop's picture of a playing rewarded video: a canvas in front of everything with a
// dark screen that takes every tap, the seconds left and a close button (closing ends the
// video without reward). It shows exactly while the services package plays a video and
// follows its countdown; the package keeps it in step every frame. Built on the current
// engine the first time a video plays there and kept across scene loads.
// Relies on the host's UI widgets and PlatformServices.
#pragma once

namespace host {

class GameObject;

class VideoOverlay {
  public:
    static constexpr const char* kName = "[VideoOverlay]";
    // In front of every canvas the game makes.
    static constexpr int kSortingOrder = 30000;

    // Shows or hides the overlay after the services' video state and writes the countdown.
    static void Sync();
    // The overlay's root on the current engine, or nullptr when none was built there.
    static GameObject* Root();
};

}  // namespace host
