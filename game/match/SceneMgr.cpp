/*
 * Turns the game's start and end events into scene work. GameStart sets the camera going and
 * LoadRobots makes the player's hole first, then the robots, around one randomly chosen node.
 * GameOver leaves a row key in CommonData::AiFlag, which Robot::Start reads in the next match.
 * SetAiFlag looks up the player's place in the pool's list, so it has to run before Clear empties
 * the match.
 */
#include "game/match/SceneMgr.h"

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/CommonData.h"
#include "game/match/FollowCamera.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/Player.h"
#include "game/match/PlayerPool.h"
#include "game/match/Robot.h"
#include "game/match/SceneTools.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;
using NembraEngine::Log;

void SceneMgr::Awake() {
    SceneSingleton<SceneMgr>::Awake();
    if (instance.Get() != this) return;  // a second manager goes away
    SceneTools = host::FindObjectOfType<Gulpan::SceneTools>();
    if (auto prefab = host::Resources::LoadPrefab("Prefabs/SceneCanvas"))
        SceneCanvas = host::Instantiate(prefab, transform());
    // A bare object stands in when the prefab cannot be loaded, so SceneCanvas is set either way.
    if (!SceneCanvas) SceneCanvas = host::GameObject::Create("SceneCanvas", transform());
    FollowCamera = gameObject()->GetComponentInChildren<Gulpan::FollowCamera>(true);
    EventControl::AddListener(this, "GameStart", EventHandler::Bind(this, &SceneMgr::GameStart));
    EventControl::AddListener(this, "GameOver", EventHandler::Bind(this, &SceneMgr::GameOver));
}

void SceneMgr::OnDestroy() {
    // Drops both listeners added in Awake, since they are bound to this object.
    EventControl::RemvoeListener(this);
}

void SceneMgr::GameStart(int gameModel) {
    if (Gulpan::FollowCamera* camera = FollowCamera.Get()) camera->PlaySetting();
    LoadRobots();
}

void SceneMgr::LoadRobots() {
    PlayerPool::Reset();
    Gulpan::SceneTools* tools = SceneTools.Get();
    if (!tools) {
        Log::Error("SceneMgr: the map has no scene tools; no holes are made");
        return;
    }
    // All holes of a match share this area; it stays at the origin when the map has no
    // GenerateNodes children.
    host::Vector3 spawnArea{0, 0, 0};
    if (host::Transform* nodes = tools->transform()->Find("GenerateNodes"); nodes && nodes->childCount() > 0)
        spawnArea = nodes->GetChild(host::Random::Range(0, nodes->childCount()))->position();
    auto place = [&](BasePlayer* hole) {
        // Without a spawn point the hole simply stays where it was made.
        if (host::Transform* point = tools->GetCreatePosition(spawnArea))
            hole->transform()->SetPosition(point->position());
    };

    const int skin = CommonData::IsTryUsingSkin ? CommonData::tryUsingSkinId : HoleDataMgr::UserData.CurSkin;
    Gulpan::Player* player = PlayerPool::LoadPlayer<Gulpan::Player>(10, skin);
    if (!player) {
        Log::Error("SceneMgr: the player's hole could not be made");
        return;
    }
    player->gameObject()->SetName("Player");
    place(player);
    if (CommonData::awardAdd) {
        player->SetHole(2);
        // Written after SetHole, so this is the score that stands.
        player->Score = 8;
    } else {
        player->SetHole(1);
        player->Score = 0;
    }
    player->PlayerName = HoleDataMgr::UserData.UserName;
    player->SetCamera(FollowCamera.Get());
    player_ = player;

    if (CommonData::GameMode() == 3) return;
    // With the player this makes 20 holes in mode 2 and 7 in the other modes that get here.
    const int robots = CommonData::GameMode() == 2 ? 19 : 6;
    for (int a = 0; a < robots; ++a) {
        const int robotSkin = PlayerPool::GetRandomSkin();
        Log::Debug("curSkin: ", robotSkin);
        // The player has layer 10 and each robot its own from 11 up, so 19 robots reach layer 29.
        Robot* robot = PlayerPool::LoadPlayer<Robot>(11 + a, robotSkin);
        if (!robot) continue;
        // Six robots split two, two and two; of nineteen, fifteen are Lower. Robot::Start picks
        // its table values by this type.
        robot->RType = a < 2 ? RobotType::High : a < 4 ? RobotType::Middle : RobotType::Lower;
        place(robot);
        robot->SetHole(1);
        robot->PlayerName = PlayerPool::GetRandomName();
        robot->Number = a;
        robot->gameObject()->SetName("Robot:" + std::to_string(a));
    }
}

void SceneMgr::GameOver() {
    SetAiFlag();
}

void SceneMgr::SetAiFlag() {
    UserData& data = HoleDataMgr::UserData;
    const std::vector<BasePlayer*>& holes = PlayerPool::_playerBuffer;
    BasePlayer* player = PlayerPool::PlayerHole();
    // Index 7 is the eighth place, so the odds rise by 10 only when the player's hole stands
    // eighth or later. A match of seven holes never enters the loop.
    for (size_t i = 7; i < holes.size(); ++i) {
        if (holes[i] == player) data.StartOdds += 10;
    }
    if (data.StartOdds < 0) data.StartOdds = 0;
    const int r = host::Random::Range(0, 100);
    const int k = host::Random::Range(1, 5);
    // StartOdds works as a percentage: at 30, draws 0 to 29 give a key from 1001 to 1004 and the
    // others one from 2001 to 2004. From 100 up the first group is certain.
    CommonData::AiFlag = std::to_string(r < data.StartOdds ? 1000 + k : 2000 + k);
    Log::Warning("StartOdds: ", data.StartOdds, " --- AiFlag: ", CommonData::AiFlag);
}

void SceneMgr::ResetScene() {
    Clear();
}

void SceneMgr::Clear() {
    PlayerPool::Clear();
    // The Ref is null if the hole is already gone, so only a live one is destroyed here.
    if (Gulpan::Player* player = player_.Get()) host::Destroy(player->gameObject());
    player_ = nullptr;
}

void SceneMgr::ActiveLight(bool state) {
    if (auto* light = gameObject()->GetComponentInChildren<host::Light>(true))
        light->shadows = state ? host::LightShadows::Soft : host::LightShadows::None;
    if (!state) {
        // A level of -1 meets the level <= 0 case, which takes in every building regardless of its
        // height.
        if (Gulpan::SceneTools* tools = SceneTools.Get()) tools->OffShadowCast(-1);
    }
}

}  // namespace Gulpan
