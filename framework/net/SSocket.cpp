#include "framework/net/SSocket.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <span>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

#include "framework/core/Log.h"

namespace NembraEngine {

namespace {

// The first IPv4 end point of ip and port through the name service; none (logged) on failure.
template <class Protocol>
std::optional<typename Protocol::endpoint> ResolveFirst(asio::io_context& context, const std::string& ip,
                                                        int port) {
    std::error_code error;
    typename Protocol::resolver resolver(context);
    auto results = resolver.resolve(Protocol::v4(), ip, std::to_string(port),
                                    asio::ip::resolver_base::numeric_service, error);
    if (error || results.empty()) {
        Log::Error("SSocket: Connect DNS Error...");
        return std::nullopt;
    }
    return results.begin()->endpoint();
}
constexpr size_t kTcpReadSize = 1024;
// A datagram is read whole; a smaller buffer would cut off the rest of a packet.
constexpr size_t kUdpReadSize = 65536;
}  // namespace

// Everything here but the thread object is touched on the io thread only, so the
// asio objects are never shared between threads.
struct SSocket::Io {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
    asio::ip::tcp::socket tcp{context};
    asio::ip::udp::socket udp{context};
    asio::ip::tcp::endpoint tcpRemote;
    asio::ip::udp::endpoint udpRemote;
    // The io thread's own copies, so that it never reads what the main thread writes.
    SSocketType type = SSocketType::tcp;
    std::string ip;
    int port = 0;
    std::vector<uint8_t> readBuffer = std::vector<uint8_t>(kUdpReadSize);
    std::deque<SWritePacket> writes;  // handed over by the send step, written in order
    size_t writeBytes = 0;
    // Runs out when the write at the front of writes takes too long.
    asio::steady_timer writeTimer{context};
    uint64_t writeSerial = 0;
    // The TCP attempt under way, and the callbacks waiting for its end.
    bool connecting = false;
    std::vector<ConnectCallBack> waiting;
    // Bumped whenever a connection ends, so late completions of an old one are ignored.
    uint64_t generation = 0;
    std::thread thread;

    bool OnIoThread() { return context.get_executor().running_in_this_thread(); }

    // Runs fn on the io thread and waits for its result; inline when already there,
    // so that callbacks running on the io thread may call back into the socket.
    template <class F>
    auto Run(F&& fn) -> std::invoke_result_t<F&> {
        if (OnIoThread()) return fn();
        std::packaged_task<std::invoke_result_t<F&>()> task(std::ref(fn));
        auto result = task.get_future();
        asio::post(context, [&task] { task(); });
        return result.get();
    }
};

SSocket::SSocket() : _io(std::make_unique<Io>()) {
    _io->thread = std::thread([io = _io.get()] {
        for (;;) {
            try {
                io->context.run();
                return;
            } catch (const std::exception& e) {
                // A throwing callback must not take the connection's thread with it.
                Log::Error(fmt::format("SSocket: io thread error... {}", e.what()));
            }
        }
    });
}

SSocket::~SSocket() {
    _io->work.reset();
    _io->context.stop();
    if (_io->thread.joinable()) _io->thread.join();
    // The thread is gone: pending handlers are destroyed with the context, never run.
    std::error_code ignored;
    _io->tcp.close(ignored);
    _io->udp.close(ignored);
}

// ---- Connecting --------------------------------------------------------------

bool SSocket::Connect(const std::string& ip, int port, ConnectCallBack callBack) {
    if (IsConnect()) Disconnect();
    if (ip.empty() || port < 0 || port > 65535) {
        Log::Error("SSocket: Connect arge is error...");
        return false;
    }
    {
        std::lock_guard lock(_infoLock);
        _connectInfo.Ip = ip;
        _connectInfo.Port = port;
    }
    _socketType = SSocketType::tcp;

    const auto found = ResolveFirst<asio::ip::tcp>(_io->context, ip, port);
    if (!found) return false;
    const asio::ip::tcp::endpoint remote = *found;

    return _io->Run([&]() -> bool {
        {
            // A connection that ended by itself is not reported once the game has moved on.
            std::lock_guard lock(_queueLock);
            _closePending = false;
        }
        _GiveWay();
        const uint64_t generation = ++_io->generation;
        std::error_code openError;
        _io->tcp.open(asio::ip::tcp::v4(), openError);
        if (openError) {
            Log::Error("SSocket:创建异步连接失败...");
            return false;
        }
        _io->tcpRemote = remote;
        _io->type = SSocketType::tcp;
        _io->ip = ip;
        _io->port = port;
        Log::Critical(fmt::format("SSocket: Begin connect to server:{} port:{}", ip, port));
        _connectInfo.IsConnect = false;
        _io->connecting = true;
        if (callBack) _io->waiting.push_back(std::move(callBack));
        _io->tcp.async_connect(remote,
                               [this, generation](const std::error_code& e) { _OnConnected(generation, e); });
        return true;
    });
}

void SSocket::_GiveWay() {
    // Whatever was under way ends here; its callbacks hear of it after this call, on the
    // io thread, and find the socket not connected.
    _CloseSockets(false);
    ++_io->generation;
    _io->connecting = false;
    for (auto& callBack : _io->waiting) asio::post(_io->context, std::move(callBack));
    _io->waiting.clear();
}

void SSocket::_OnConnected(uint64_t generation, const std::error_code& error) {
    if (generation != _io->generation) return;  // superseded or disconnected: already told
    _io->connecting = false;
    std::vector<ConnectCallBack> waiting = std::move(_io->waiting);
    _io->waiting.clear();
    if (error) {
        Log::Error("SSocket:创建异步连接失败...");
        std::error_code ignored;
        _io->tcp.close(ignored);
    } else {
        Log::Critical("SSocket:创建异步连接成功...");
        // Small packets, one a frame: none should wait for the one before to be acknowledged.
        std::error_code ignored;
        _io->tcp.set_option(asio::ip::tcp::no_delay(true), ignored);
        _connectInfo.IsConnect = true;
        _receiveCache.Clear();
        _cachedBytes = 0;
        _StartReceive();
    }
    // On the io thread, as the caller was promised.
    for (auto& callBack : waiting) callBack();
}

bool SSocket::UDPConnect(const std::string& ip, int port) {
    _socketType = SSocketType::udp;
    if (IsConnect()) Disconnect();
    if (ip.empty() || port < 0 || port > 65535) {
        Log::Error("SSocket: Connect arge is error...");
        return false;
    }
    {
        std::lock_guard lock(_infoLock);
        _connectInfo.Ip = ip;
        _connectInfo.Port = port;
    }

    const auto found = ResolveFirst<asio::ip::udp>(_io->context, ip, port);
    if (!found) return false;
    const asio::ip::udp::endpoint remote = *found;

    return _io->Run([&]() -> bool {
        {
            std::lock_guard lock(_queueLock);
            _closePending = false;
        }
        _GiveWay();
        std::error_code e;
        _io->udp.open(asio::ip::udp::v4(), e);
        // Connecting a datagram socket fixes its peer: the kernel drops datagrams
        // from anybody else.
        if (!e) _io->udp.connect(remote, e);
        if (e) {
            Log::Error("UDPConnect Is Error..." + e.message());
            std::error_code ignored;
            _io->udp.close(ignored);
            _connectInfo.IsConnect = false;
            return false;
        }
        _io->udpRemote = remote;
        _io->type = SSocketType::udp;
        _io->ip = ip;
        _io->port = port;
        Log::Debug(fmt::format("UDPConnect:{}:{}", remote.address().to_string(), remote.port()));
        _connectInfo.IsConnect = true;
        _receiveCache.Clear();
        _cachedBytes = 0;
        _StartReceive();
        return true;
    });
}

bool SSocket::ReConnect(ConnectCallBack callBack) {
    // Copies: Connect stores into the very fields it would read.
    const std::string ip = Ip();
    const int port = Port();
    if (_socketType == SSocketType::udp) {
        const bool started = UDPConnect(ip, port);
        if (callBack) callBack();
        return started;
    }
    // Two callbacks that each retry on failure would otherwise cancel each other's
    // attempts for ever.
    const bool joined = _io->Run([&] {
        if (!_io->connecting || _io->ip != ip || _io->port != port) return false;
        if (callBack) _io->waiting.push_back(std::move(callBack));
        return true;
    });
    if (joined) return true;
    return Connect(ip, port, std::move(callBack));
}

void SSocket::Disconnect() {
    _io->Run([&] {
        _CloseSockets(true);
        _GiveWay();
    });
    _connectInfo.IsConnect = false;
    Clear();
}

void SSocket::_CloseSockets(bool announce) {
    auto close = [&](auto& socket) {
        if (!socket.is_open()) return;
        // Only an established connection is announced; a pending attempt just stops.
        const bool connected = _connectInfo.IsConnect;
        if (announce && connected) Log::Critical("SSocket: 断开连接...");
        std::error_code e;
        socket.close(e);
        if (e && announce && connected) Log::Error("SSocket: 断开连接错误..." + e.message());
    };
    close(_io->tcp);
    close(_io->udp);
    // Closed first: nothing can still be writing from these buffers.
    _io->writes.clear();
    _io->writeBytes = 0;
    _io->writeTimer.cancel();
}

void SSocket::_EndConnection() {
    // The caller has logged why, in one line.
    ++_io->generation;
    _CloseSockets(false);
    _receiveCache.Clear();
    _cachedBytes = 0;
    {
        std::lock_guard lock(_queueLock);
        _sendList.clear();
        // What was received stays queued; the close is reported once it is handed on.
        // Set before IsConnect drops, so that whoever sees the drop sees the report due.
        _closePending = true;
    }
    _connectInfo.IsConnect = false;
}

std::string SSocket::Ip() const {
    std::lock_guard lock(_infoLock);
    return _connectInfo.Ip;
}

int SSocket::Port() const {
    std::lock_guard lock(_infoLock);
    return _connectInfo.Port;
}

// ---- Queues ------------------------------------------------------------------

void SSocket::Clear() {
    _io->Run([&] {
        _receiveCache.Clear();
        _cachedBytes = 0;
    });
    std::lock_guard lock(_queueLock);
    _sendList.clear();
    _receiveList.clear();
    _receiveBlockList.clear();
    _receiveBytes = 0;
    _closePending = false;
}

void SSocket::SendMessage(const SWritePacket& packet) {
    std::lock_guard lock(_queueLock);
    _sendList.push_back(packet);
}

void SSocket::AddBlockMesg(const std::vector<int>& blockMesgIds) {
    std::lock_guard lock(_queueLock);
    _blockMesgIds.insert(blockMesgIds.begin(), blockMesgIds.end());
}

size_t SSocket::SendCount() const {
    std::lock_guard lock(_queueLock);
    return _sendList.size();
}

size_t SSocket::ReceiveCount() const {
    std::lock_guard lock(_queueLock);
    return _receiveList.size();
}

size_t SSocket::BlockedCount() const {
    std::lock_guard lock(_queueLock);
    return _receiveBlockList.size();
}

size_t SSocket::ReceiveBytes() const {
    std::lock_guard lock(_queueLock);
    return _receiveBytes;
}

// ---- The frame's work (main thread) -------------------------------------------

void SSocket::FrameStep() {
    const std::weak_ptr<char> alive = _alive;
    if (IsConnect()) _SendStep();
    if (!_ReceiveStep(alive)) return;

    bool report = false;
    {
        std::lock_guard lock(_queueLock);
        if (_closePending && !IsConnect() && _receiveList.empty() && _receiveBlockList.empty()) {
            _closePending = false;
            report = true;
        }
    }
    if (report && _closeCallBack) {
        const CloseCallBack callBack = _closeCallBack;  // it may replace itself
        callBack();
    }
}

void SSocket::_SendStep() {
    std::deque<SWritePacket> one;
    {
        std::lock_guard lock(_queueLock);
        if (_sendList.empty()) return;
        one.push_back(std::move(_sendList.front()));
        _sendList.pop_front();
    }
    // The io thread writes it, so the frame never waits on the network.
    asio::post(_io->context, [this, packet = std::move(one.front())]() mutable {
        if (!IsConnect()) return;  // the connection ended meanwhile
        _io->writeBytes += packet.PacketBytes().size();
        _io->writes.push_back(std::move(packet));
        const size_t limit = SendByteLimit;
        if (_io->writeBytes > limit) {
            Log::Error(
                fmt::format("SSocket SendHandlerThread is error...send queue over {} bytes, "
                            "connection closed...",
                            limit));
            _EndConnection();
            return;
        }
        if (_io->writes.size() == 1) _WriteNext();
    });
}

bool SSocket::_ReceiveStep(const std::weak_ptr<char>& alive) {
    std::deque<SReadPacket> taken;
    {
        std::lock_guard lock(_queueLock);
        if (!_receiveList.empty()) {
            _receiveBytes -= _receiveList.front().HeldBytes();
            taken.push_back(std::move(_receiveList.front()));
            _receiveList.pop_front();
        }
    }
    // The callback runs without the lock: it may queue a reply, disconnect or destroy us.
    if (!taken.empty()) {
        _Deliver(taken.front());
        if (alive.expired()) return false;
    }

    taken.clear();
    size_t waiting = 0;
    {
        std::lock_guard lock(_queueLock);
        if (_receiveBlockList.empty() || SocketBlocking) return true;
        _receiveBytes -= _receiveBlockList.front().HeldBytes();
        taken.push_back(std::move(_receiveBlockList.front()));
        _receiveBlockList.pop_front();
        waiting = _receiveBlockList.size();
    }
    Log::Critical(fmt::format("剩余阻塞协议数量：{}", waiting));
    _Deliver(taken.front());
    return !alive.expired();
}

void SSocket::_Deliver(SReadPacket& packet) {
    if (!_receiveCallBack) return;
    const ReceiveCallBack callBack = _receiveCallBack;  // it may replace itself
    callBack(packet);
}

// ---- Io thread -----------------------------------------------------------------

void SSocket::_WriteNext() {
    if (_io->writes.empty()) {
        _io->writeTimer.cancel();
        return;
    }
    const uint64_t generation = _io->generation;
    const uint64_t serial = ++_io->writeSerial;
    const int timeoutMs = SendTimeoutMs;
    if (timeoutMs > 0) {
        _io->writeTimer.expires_after(std::chrono::milliseconds(timeoutMs));
        _io->writeTimer.async_wait([this, generation, serial, timeoutMs](const std::error_code& e) {
            if (e || generation != _io->generation || serial != _io->writeSerial) return;
            Log::Error(
                fmt::format("SSocket SendHandlerThread is error...timed out after {} ms, "
                            "connection closed...",
                            timeoutMs));
            _EndConnection();
        });
    }
    auto done = [this, generation](const std::error_code& e, size_t bytes) {
        if (generation != _io->generation) return;  // the connection has gone
        const SWritePacket& packet = _io->writes.front();
        if (e) {
            Log::Error("SSocket SendHandlerThread is error..." + e.message());
        } else {
            Log::Critical(fmt::format("<<<发送协议【{}】 -- Packet Length:{}", packet.MesgId, bytes));
        }
        _io->writeBytes -= packet.PacketBytes().size();
        _io->writes.pop_front();
        _WriteNext();
    };
    const auto& bytes = _io->writes.front().PacketBytes();
    if (_io->type == SSocketType::udp) {
        _io->udp.async_send(asio::buffer(bytes), done);
    } else {
        asio::async_write(_io->tcp, asio::buffer(bytes), done);
    }
}

void SSocket::_StartReceive() {
    const uint64_t generation = _io->generation;
    auto done = [this, generation](const std::error_code& e, size_t bytes) {
        _OnReceive(generation, e, bytes);
    };
    if (_io->type == SSocketType::udp) {
        _io->udp.async_receive(asio::buffer(_io->readBuffer.data(), kUdpReadSize), done);
    } else {
        _io->tcp.async_read_some(asio::buffer(_io->readBuffer.data(), kTcpReadSize), done);
    }
}

void SSocket::_OnReceive(uint64_t generation, const std::error_code& error, size_t bytes) {
    if (generation != _io->generation || error == asio::error::operation_aborted) return;
    if (error == asio::error::eof) {
        // The peer closed: the connection ends here, once, instead of reading again.
        Log::Warning(fmt::format("SSocket: Connection closed by server:{} port:{}", _io->ip, _io->port));
        _EndConnection();
        return;
    }
    if (error) {
        Log::Error("ReciveAsyn: " + error.message());
        // A datagram peer that is not listening yet says so once per datagram; keep reading.
        if (_io->type == SSocketType::udp && error == asio::error::connection_refused) {
            _StartReceive();
        } else {
            _EndConnection();
        }
        return;
    }
    if (_Cut(_io->readBuffer.data(), bytes)) _StartReceive();
}

bool SSocket::_Cut(const uint8_t* data, size_t size) {
    const bool udp = _io->type == SSocketType::udp;
    std::vector<SReadPacket> cut;
    const bool inStep = _receiveCache.Feed(std::span<const uint8_t>(data, size),
                                           [&](std::span<const uint8_t> bytes) { cut.emplace_back(bytes); });
    const int32_t faultyLength = _receiveCache.FaultyLength();
    size_t unfinished = 0;
    if (udp) {
        // A datagram stands alone: a packet never continues in the next one, which may be lost.
        unfinished = _receiveCache.CachedBytes();
        _receiveCache.Clear();
    }
    _cachedBytes = _receiveCache.CachedBytes();

    struct Seen {
        int16_t mesgId;
        size_t bodyLen;
    };
    std::vector<Seen> seen;
    seen.reserve(cut.size());
    const size_t byteLimit = RecevByteLimit;
    bool overBudget = false;
    {
        std::lock_guard lock(_queueLock);
        for (auto& packet : cut) {
            const size_t cost = packet.HeldBytes();
            if (_receiveBytes + cost > byteLimit) {
                overBudget = true;
                break;
            }
            seen.push_back({packet.MesgId, packet.Body ? packet.Body->size() : 0});
            _receiveBytes += cost;
            if (_blockMesgIds.contains(packet.MesgId)) {
                _receiveBlockList.push_back(std::move(packet));
            } else {
                _receiveList.push_back(std::move(packet));
                const auto limit = static_cast<size_t>(std::max(0, RecevBufferLimit.load()));
                while (_receiveList.size() > limit) {
                    _receiveBytes -= _receiveList.front().HeldBytes();
                    _receiveList.pop_front();
                }
            }
        }
    }
    // Logged after the lock is let go: a slow log must not stall the frame.
    for (const Seen& s : seen)
        Log::Critical(fmt::format(">>>收到协议【{}】 -- BodyLen:{}", s.mesgId, s.bodyLen));

    if (overBudget) {
        Log::Error(fmt::format("SSocket: Receive queue over {} bytes, connection closed...", byteLimit));
        _EndConnection();
        return false;
    }
    if (!inStep) {
        if (udp) {
            Log::Error(fmt::format("SSocket: Receive packet length {} is out of range, datagram dropped...",
                                   faultyLength));
            return true;
        }
        // Past a bad length nothing marks where the next packet starts: a message body
        // would be taken for packets.
        Log::Error(fmt::format("SSocket: Receive packet length {} is out of range, connection closed...",
                               faultyLength));
        _EndConnection();
        return false;
    }
    if (unfinished > 0)
        Log::Error(
            fmt::format("SSocket: Receive datagram ends inside a packet, {} bytes dropped...", unfinished));
    return true;
}

}  // namespace NembraEngine
