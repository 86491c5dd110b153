// The game's one UDP connection: a singleton behaviour owning one datagram SSocket
// (keeping at most 60 unhandled packets), driven at the end of every frame.
// Relies on SceneSingleton and SSocket.
#pragma once

#include <functional>
#include <string>

#include "framework/net/SSocketManager.h"

namespace NembraEngine {

class SUdpNetMgr : public SSocketManager<SUdpNetMgr> {
  public:
    static constexpr int kRecvBufferLimit = 60;

    // Set by whoever uses the connection; called on the main thread, one packet at a time.
    static inline std::function<void(SReadPacket&)> ReceiveCallBack;
    // Called on the main thread when the connection ended by itself, after the packets
    // received before the end have gone to ReceiveCallBack.
    static inline std::function<void()> CloseCallBack;

    static bool Connect(const std::string& ip, int port);
    // Opens a fresh datagram socket to the stored address, then calls callBack.
    static bool ReConnect(SSocket::ConnectCallBack callBack = {});
    static void Disconnect();
    static void SendMessage(const SWritePacket& packet);
    static void SetRecvBufferLimit(int cnt);
    static void Init() {}

  protected:
    void ConfigureSocket(SSocket& socket) override;
};

}  // namespace NembraEngine
