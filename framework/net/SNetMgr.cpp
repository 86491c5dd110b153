#include "framework/net/SNetMgr.h"

#include "framework/core/Timer.h"

namespace NembraEngine {

void SNetMgr::Awake() {
    SceneSingleton<SNetMgr>::Awake();
    if (instance.Get() != this) return;  // a duplicate on its way out
    _socket = std::make_unique<SSocket>();
    // Looked up per packet, so a callback set after creation still counts.
    _socket->SetReceiveCallBack([](SReadPacket& packet) {
        if (ReceiveCallBack) ReceiveCallBack(packet);
    });
    StartRoutine(FrameRoutine());
}

void SNetMgr::OnDestroy() {
    if (_socket) _socket->Disconnect();
    SceneSingleton<SNetMgr>::OnDestroy();
}

host::Routine SNetMgr::FrameRoutine() {
    for (;;) {
        co_await host::EndOfFrame{};
        _socket->FrameStep();
    }
}

bool SNetMgr::Connect(const std::string& ip, int port, SSocket::ConnectCallBack callBack) {
    SNetMgr* mgr = Instance();
    return mgr && mgr->_socket && mgr->_socket->Connect(ip, port, std::move(callBack));
}

bool SNetMgr::ReConnect(SSocket::ConnectCallBack callBack) {
    SNetMgr* mgr = Instance();
    return mgr && mgr->_socket && mgr->_socket->ReConnect(std::move(callBack));
}

void SNetMgr::Disconnect() {
    if (SNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->Disconnect();
}

void SNetMgr::SendMessage(const SWritePacket& packet) {
    if (SNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->SendMessage(packet);
}

void SNetMgr::AddBlockMesg(const std::vector<int>& mesgIds) {
    if (SNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->AddBlockMesg(mesgIds);
}

void SNetMgr::SetBlock(bool state) {
    if (SNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->SocketBlocking = state;
}

void SNetMgr::SetBlockTime(float delayTime) {
    SetBlock(true);
    TimerManager::Invoke("SocketBlocking", delayTime, [] { SetBlock(false); });
}

}  // namespace NembraEngine
