/*
 * Passes each static call on to the live socket if there is one; without it, connecting returns
 * false and callBack is not called, while sending or disconnecting does nothing.
 */
#include "framework/net/SNetMgr.h"

#include "framework/core/Timer.h"

namespace NembraEngine {

bool SNetMgr::Connect(const std::string& ip, int port, SSocket::ConnectCallBack callBack) {
    SSocket* socket = LiveSocket();
    return socket && socket->Connect(ip, port, std::move(callBack));
}

bool SNetMgr::ReConnect(SSocket::ConnectCallBack callBack) {
    SSocket* socket = LiveSocket();
    return socket && socket->ReConnect(std::move(callBack));
}

void SNetMgr::Disconnect() {
    if (SSocket* socket = LiveSocket()) socket->Disconnect();
}

void SNetMgr::SendMessage(const SWritePacket& packet) {
    if (SSocket* socket = LiveSocket()) socket->SendMessage(packet);
}

void SNetMgr::AddBlockMesg(const std::vector<int>& mesgIds) {
    if (SSocket* socket = LiveSocket()) socket->AddBlockMesg(mesgIds);
}

void SNetMgr::SetBlock(bool state) {
    if (SSocket* socket = LiveSocket()) socket->SocketBlocking = state;
}

void SNetMgr::SetBlockTime(float delayTime) {
    SetBlock(true);
    // The lambda holds no socket pointer: SetBlock looks up the live socket again when the timer
    // fires, so a socket gone by then is skipped.
    TimerManager::Invoke("SocketBlocking", delayTime, [] { SetBlock(false); });
}

}  // namespace NembraEngine
