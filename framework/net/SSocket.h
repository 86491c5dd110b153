// One TCP or UDP connection that sends and receives packets. Each socket owns one
// background io thread (asio) that does all the socket's I/O; the main thread queues
// packets and, once per frame, sends one and hands received ones to the owner's
// callback. Relies on SPacket, SReceiveCutter and Log.
//
// Memory is bounded per socket: the receive queues by RecevBufferLimit packets and
// RecevByteLimit bytes, the io thread's writes by SendByteLimit bytes and SendTimeoutMs,
// the cut cache by one packet limit plus one read.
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
    // Ip and Port are set on the main thread and read on the io thread (a connect
    // callback that retries): the socket guards them with its own lock.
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
    // Runs on the io thread once per attempt when it ends: connected, refused, given
    // way to a newer Connect, or stopped by Disconnect. IsConnect() tells which.
    using ConnectCallBack = std::function<void()>;
    // Runs on the main thread, from FrameStep.
    using ReceiveCallBack = std::function<void(SReadPacket&)>;
    // Runs on the main thread, from FrameStep, when a connection ended by itself (the
    // peer closed, a read failed, the stream or a queue broke its bounds), once every
    // packet received before the end has been handed on. Not for Disconnect().
    using CloseCallBack = std::function<void()>;

    static constexpr size_t kRecevByteLimit = 8u << 20;
    static constexpr size_t kSendByteLimit = 1u << 20;
    static constexpr int kSendTimeoutMs = 10000;

    SSocket();
    // Stops and joins the io thread; callbacks still waiting never run. Never destroy a
    // socket from its own connect callback. The receive and close callbacks may.
    ~SSocket();
    SSocket(const SSocket&) = delete;
    SSocket& operator=(const SSocket&) = delete;

    // True when the attempt started; the outcome arrives through callBack. An attempt
    // still under way gives way to this one and calls back with failure.
    bool Connect(const std::string& ip, int port, ConnectCallBack callBack = {});
    // Connected at once when the address resolves and the socket opens.
    bool UDPConnect(const std::string& ip, int port);
    // Connects again to the stored address, with the socket's own type. A TCP attempt
    // to that address already under way is joined: callBack runs when it ends. For UDP
    // the callback runs at once on the caller's thread.
    bool ReConnect(ConnectCallBack callBack = {});
    void Disconnect();
    void SendMessage(const SWritePacket& packet);
    void AddBlockMesg(const std::vector<int>& blockMesgIds);
    bool IsConnect() const { return _connectInfo.IsConnect; }
    // Empties the receive cache, the send queue and both receive queues.
    void Clear();

    // The main thread's share of the work, once per frame: one send step while
    // connected, one receive step while anything is queued, then the close report of a
    // connection that ended by itself once its packets are handed on.
    void FrameStep();
    void SetReceiveCallBack(ReceiveCallBack callBack) { _receiveCallBack = std::move(callBack); }
    void SetCloseCallBack(CloseCallBack callBack) { _closeCallBack = std::move(callBack); }

    SSocketType SocketType() const { return _socketType; }
    std::string Ip() const;
    int Port() const;

    // Queue sizes, for the owner's diagnostics.
    size_t SendCount() const;
    size_t ReceiveCount() const;
    size_t BlockedCount() const;
    size_t CachedBytes() const { return _cachedBytes; }
    // Bytes held by both receive queues, as counted against RecevByteLimit.
    size_t ReceiveBytes() const;

    // While true, packets of blocked commands are held back.
    std::atomic<bool> SocketBlocking{false};
    // Packets kept unhandled; past it the oldest goes.
    std::atomic<int> RecevBufferLimit{9999};
    // Bytes both receive queues may hold. A connection that brings more than the game
    // takes ends with one error line rather than losing packets in mid-stream.
    std::atomic<size_t> RecevByteLimit{kRecevByteLimit};
    // Bytes the io thread may hold unwritten, and how long one write may take, before a
    // peer that has stopped reading costs the connection. A timeout of 0 or less sets no
    // time limit.
    std::atomic<size_t> SendByteLimit{kSendByteLimit};
    std::atomic<int> SendTimeoutMs{kSendTimeoutMs};

  private:
    struct Io;

    void _SendStep();
    // False when a callback destroyed the socket.
    bool _ReceiveStep(const std::weak_ptr<char>& alive);
    void _Deliver(SReadPacket& packet);
    // Io thread only.
    void _OnConnected(uint64_t generation, const std::error_code& error);
    void _GiveWay();
    void _StartReceive();
    void _OnReceive(uint64_t generation, const std::error_code& error, size_t bytes);
    // False when the connection ended.
    bool _Cut(const uint8_t* data, size_t size);
    void _WriteNext();
    void _CloseSockets(bool announce);
    void _EndConnection();

    mutable std::mutex _queueLock;  // guards every queue below and the close report
    std::deque<SWritePacket> _sendList;
    std::deque<SReadPacket> _receiveList;
    std::deque<SReadPacket> _receiveBlockList;
    std::set<int> _blockMesgIds;
    size_t _receiveBytes = 0;
    bool _closePending = false;

    SReceiveCutter _receiveCache;  // io thread only
    std::atomic<size_t> _cachedBytes{0};

    mutable std::mutex _infoLock;  // guards _connectInfo.Ip and Port
    SConnectInfo _connectInfo;
    std::atomic<SSocketType> _socketType{SSocketType::tcp};
    ReceiveCallBack _receiveCallBack;
    CloseCallBack _closeCallBack;
    // Expires with the socket, so that FrameStep can tell when a callback destroyed it.
    std::shared_ptr<char> _alive = std::make_shared<char>();
    std::unique_ptr<Io> _io;  // the asio side: context, sockets, end point, thread
};

}  // namespace NembraEngine
