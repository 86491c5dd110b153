/*
 * Forwards the static calls to the live manager's socket; without one, Connect and ReConnect
 * return false and the others do nothing.
 */
#include "framework/net/SUdpNetMgr.h"

namespace NembraEngine {

void SUdpNetMgr::ConfigureSocket(SSocket& socket) {
    socket.RecevBufferLimit = kRecvBufferLimit;
}

bool SUdpNetMgr::Connect(const std::string& ip, int port) {
    SSocket* socket = LiveSocket();
    return socket && socket->UDPConnect(ip, port);
}

bool SUdpNetMgr::ReConnect(SSocket::ConnectCallBack callBack) {
    SSocket* socket = LiveSocket();
    return socket && socket->ReConnect(std::move(callBack));
}

void SUdpNetMgr::Disconnect() {
    if (SSocket* socket = LiveSocket()) socket->Disconnect();
}

void SUdpNetMgr::SendMessage(const SWritePacket& packet) {
    if (SSocket* socket = LiveSocket()) socket->SendMessage(packet);
}

// Replaces the limit set by ConfigureSocket; a lower value trims packets already queued only when
// the next unblocked one is queued.
void SUdpNetMgr::SetRecvBufferLimit(int cnt) {
    if (SSocket* socket = LiveSocket()) socket->RecevBufferLimit = cnt;
}

}  // namespace NembraEngine
