// Everything a hole can swallow: its kind code, score and size, its place at rest, and the
// rule that it counts as swallowed when it switches itself off below the ground. Relies on
// the score table, the player pool (who is paid) and the host's physics and tweens.
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"

namespace host {
class Rigidbody;
}

namespace Gulpan {

class BaseBuilding : public NembraEngine::BaseBehaviour {
  public:
    std::string Key;
    int Layer = 8;
    int Score = 0;
    float Mass = 0;
    host::Vector3 StartPosition{0, 0, 0};
    host::Vector3 StartEulerAngles{0, 0, 0};
    bool IsEated = false;
    float EatedSize = 0;
    float High = 0;
    int CurLayer = 0;
    bool IsDestroy = false;

    // Sets the layer of the object and every descendant.
    void SetLayer(int layer);
    // The set-up from the collider, the name and the score table; runs once, at creation or
    // earlier when the scene tools need the values before the object is switched on.
    void Prepare();
    // Physics has taken the body over: from now on it is watched each step for falling out.
    void SetLoose(bool loose);

    // Kind codes of cars and of people (police included): they never come back in survival.
    static bool IsCarKey(const std::string& key);
    static bool IsPeopleKey(const std::string& key);

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Swallowed();
    bool prepared_ = false;
    void Reappear();
};

}  // namespace Gulpan
