// One TCP or UDP connection that sends and receives packets. Each socket owns one
// background io thread (asio) that does all the socket's I/O; the main thread queues
// packets and, once per frame, sends one and hands received ones to the owner's
// callback. Relies on SPacket, SReceiveCutter and Log.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/net/SPacket.h"
#include "framework/net/SReceiveCutter.h"

namespace NembraEngine {

enum class SSocketType : int32_t { tcp = 0, udp = 1 };

struct SConnectInfo {
    std::string Ip;
    int Port = 0;
    // Written by the io thread and the main thread alike.
    std::atomic<bool> IsConnect{false};
    bool IsNeedClose = false;

    void Clear() {
        Ip.clear();
        Port = 0;
        IsConnect = false;
        IsNeedClose = false;
    }
};

class SSocket {
  public:
    // Runs on the io thread when a TCP connect attempt ends, whatever its outcome.
    using ConnectCallBack = std::function<void()>;
    // Runs on the main thread, from FrameStep.
    using ReceiveCallBack = std::function<void(SReadPacket&)>;

    SSocket();
    // Stops and joins the io thread. Never destroy a socket from its own connect callback.
    ~SSocket();
    SSocket(const SSocket&) = delete;
    SSocket& operator=(const SSocket&) = delete;

    // True when the attempt started; the outcome arrives through callBack.
    bool Connect(const std::string& ip, int port, ConnectCallBack callBack = {});
    // Connected at once when the address resolves and the socket opens.
    bool UDPConnect(const std::string& ip, int port);
    // Connects again to the stored address, with the socket's own type. For UDP the
    // callback runs at once on the caller's thread.
    bool ReConnect(ConnectCallBack callBack = {});
    void Disconnect();
    void SendMessage(const SWritePacket& packet);
    void AddBlockMesg(const std::vector<int>& blockMesgIds);
    bool IsConnect() const { return _connectInfo.IsConnect; }
    // Empties the receive cache, the send queue and both receive queues.
    void Clear();

    // The main thread's share of the work, once per frame: one send step, then one
    // receive step, and only while connected.
    void FrameStep();
    void SetReceiveCallBack(ReceiveCallBack callBack) { _receiveCallBack = std::move(callBack); }

    SSocketType SocketType() const { return _socketType; }
    const std::string& Ip() const { return _connectInfo.Ip; }
    int Port() const { return _connectInfo.Port; }

    // Queue sizes, for the owner's diagnostics.
    size_t SendCount() const;
    size_t ReceiveCount() const;
    size_t BlockedCount() const;
    size_t CachedBytes() const;

    // While true, packets of blocked commands are held back.
    std::atomic<bool> SocketBlocking{false};
    std::atomic<int> RecevBufferLimit{9999};

  private:
    struct Io;

    void _SendStep();
    void _ReceiveStep();
    void _Deliver(SReadPacket& packet);
    // Io thread only.
    void _OnConnected(uint64_t generation, const std::error_code& error, const ConnectCallBack& callBack);
    void _StartReceive();
    void _OnReceive(uint64_t generation, const std::error_code& error, size_t bytes);
    void _Cut(const uint8_t* data, size_t size);
    void _WriteNext();
    void _CloseSockets(bool announce);
    void _EndConnection();

    mutable std::mutex _queueLock;  // guards every queue and the cache below
    std::deque<SWritePacket> _sendList;
    std::deque<SReadPacket> _receiveList;
    std::deque<SReadPacket> _receiveBlockList;
    std::set<int> _blockMesgIds;
    SReceiveCutter _receiveCache;

    SConnectInfo _connectInfo;
    std::atomic<SSocketType> _socketType{SSocketType::tcp};
    ReceiveCallBack _receiveCallBack;
    std::unique_ptr<Io> _io;  // the asio side: context, sockets, end point, thread
};

}  // namespace NembraEngine
