// Scene loading by name for game code: the active scene is replaced at the end of the frame.
// An asynchronous load reports its progress the way loading screens expect: 0.9 while the scene
// waits for the end of the frame, 1 once it is the active scene.
#pragma once

#include <memory>
#include <string>

namespace host {

class Scene;

// Scenes replace each other whole; an additive load is taken as a single one (logged).
enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // The load was refused (unknown scene, or it did not build): done, progress stays below 1.
    bool failed() const { return failed_; }

  private:
    friend class SceneManager;
    friend class SceneLoads;
    std::string scene_;
    const Scene* from_ = nullptr;
    unsigned long long frame_ = 0;
    float progress_ = 0;
    bool done_ = false, failed_ = false;
};

class SceneManager {
  public:
    static Scene* GetActiveScene();
    // Replaces the active scene at the end of this frame; kept objects survive. An unknown
    // name logs one line and keeps the current scene.
    static void LoadScene(const std::string& name);
    static void LoadScene(const std::string& name, LoadSceneMode mode);
    // The same, tracked frame by frame; never null. An unknown name logs one line and gives an
    // operation that is done and failed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
};

}  // namespace host
