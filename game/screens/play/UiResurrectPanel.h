// The personal mode's continue offer: a draining ring; a granted "siwangfuhuo" video gives the
// match 10 more seconds, running out runs the finish action (the end of the match).
// Relies on the HUD mediator found through the parent panel and on the rewarded videos.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class UiResurrectPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kVideoKey = "siwangfuhuo";

    void Set(float time, const std::string& str, std::function<void()> callback);
    float CurTime() const { return _curTime; }
    float MaxTime() const { return _maxTime; }

    void Show() override;
    void Hide() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void BtnClick(host::GameObject* btn) override;

  private:
    void OnVideoEnded(bool success, const std::string& key);

    float _curTime = 0;
    float _maxTime = 5;
    std::function<void()> _finishAction;
};

}  // namespace Gulpan
