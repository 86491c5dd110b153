#include "framework/net/SUdpNetMgr.h"

namespace NembraEngine {

void SUdpNetMgr::Awake() {
    SceneSingleton<SUdpNetMgr>::Awake();
    if (instance.Get() != this) return;  // a duplicate on its way out
    _socket = std::make_unique<SSocket>();
    _socket->RecevBufferLimit = kRecvBufferLimit;
    _socket->SetReceiveCallBack([](SReadPacket& packet) {
        if (ReceiveCallBack) ReceiveCallBack(packet);
    });
    StartRoutine(FrameRoutine());
}

void SUdpNetMgr::OnDestroy() {
    if (_socket) _socket->Disconnect();
    SceneSingleton<SUdpNetMgr>::OnDestroy();
}

host::Routine SUdpNetMgr::FrameRoutine() {
    for (;;) {
        co_await host::EndOfFrame{};
        _socket->FrameStep();
    }
}

bool SUdpNetMgr::Connect(const std::string& ip, int port) {
    SUdpNetMgr* mgr = Instance();
    return mgr && mgr->_socket && mgr->_socket->UDPConnect(ip, port);
}

bool SUdpNetMgr::ReConnect(SSocket::ConnectCallBack callBack) {
    SUdpNetMgr* mgr = Instance();
    return mgr && mgr->_socket && mgr->_socket->ReConnect(std::move(callBack));
}

void SUdpNetMgr::Disconnect() {
    if (SUdpNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->Disconnect();
}

void SUdpNetMgr::SendMessage(const SWritePacket& packet) {
    if (SUdpNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->SendMessage(packet);
}

void SUdpNetMgr::SetRecvBufferLimit(int cnt) {
    if (SUdpNetMgr* mgr = Instance(); mgr && mgr->_socket) mgr->_socket->RecevBufferLimit = cnt;
}

}  // namespace NembraEngine
