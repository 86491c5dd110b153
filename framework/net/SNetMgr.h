// The game's one TCP connection to a server: a singleton behaviour owning one SSocket,
// driving it at the end of every frame and handing received packets to ReceiveCallBack.
// Relies on SceneSingleton, TimerManager and SSocket.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/net/SSocketManager.h"

namespace NembraEngine {

class SNetMgr : public SSocketManager<SNetMgr> {
  public:
    // Set by whoever uses the connection; called on the main thread, one packet at a time.
    static inline std::function<void(SReadPacket&)> ReceiveCallBack;
    // Called on the main thread when the connection ended by itself, after the packets
    // received before the end have gone to ReceiveCallBack.
    static inline std::function<void()> CloseCallBack;

    static bool Connect(const std::string& ip, int port, SSocket::ConnectCallBack callBack = {});
    static bool ReConnect(SSocket::ConnectCallBack callBack = {});
    static void Disconnect();
    static void SendMessage(const SWritePacket& packet);
    static void AddBlockMesg(const std::vector<int>& mesgIds);
    static void SetBlock(bool state);
    // Holds blocked commands back for delayTime seconds of game time.
    static void SetBlockTime(float delayTime);
    static void Init(const std::string& text) {}
};

}  // namespace NembraEngine
