#include "framework/net/SSocket.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <algorithm>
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
    _connectInfo.Ip = ip;
    _connectInfo.Port = port;
    _socketType = SSocketType::tcp;

    const auto found = ResolveFirst<asio::ip::tcp>(_io->context, ip, port);
    if (!found) return false;
    const asio::ip::tcp::endpoint remote = *found;

    return _io->Run([&]() -> bool {
        // An attempt still in flight gives way to this one.
        _CloseSockets(false);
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
        _io->tcp.async_connect(remote, [this, generation, cb = std::move(callBack)](
                                           const std::error_code& e) { _OnConnected(generation, e, cb); });
        return true;
    });
}

void SSocket::_OnConnected(uint64_t generation, const std::error_code& error,
                           const ConnectCallBack& callBack) {
    if (generation != _io->generation) return;  // superseded or disconnected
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
        {
            std::lock_guard lock(_queueLock);
            _receiveCache.Clear();
        }
        _StartReceive();
    }
    // On the io thread, as the caller was promised.
    if (callBack) callBack();
}

bool SSocket::UDPConnect(const std::string& ip, int port) {
    _socketType = SSocketType::udp;
    if (IsConnect()) Disconnect();
    if (ip.empty() || port < 0 || port > 65535) {
        Log::Error("SSocket: Connect arge is error...");
        return false;
    }
    _connectInfo.Ip = ip;
    _connectInfo.Port = port;

    const auto found = ResolveFirst<asio::ip::udp>(_io->context, ip, port);
    if (!found) return false;
    const asio::ip::udp::endpoint remote = *found;

    return _io->Run([&]() -> bool {
        _CloseSockets(false);
        ++_io->generation;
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
        _StartReceive();
        return true;
    });
}

bool SSocket::ReConnect(ConnectCallBack callBack) {
    // Copies: Connect stores into the very fields it would read.
    const std::string ip = _connectInfo.Ip;
    const int port = _connectInfo.Port;
    if (_socketType == SSocketType::udp) {
        const bool started = UDPConnect(ip, port);
        if (callBack) callBack();
        return started;
    }
    return Connect(ip, port, std::move(callBack));
}

void SSocket::Disconnect() {
    _io->Run([&] {
        ++_io->generation;
        _CloseSockets(true);
    });
    _connectInfo.IsConnect = false;
    Clear();
}

void SSocket::_CloseSockets(bool announce) {
    _io->writes.clear();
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
}

void SSocket::_EndConnection() {
    ++_io->generation;
    _io->writes.clear();
    std::error_code ignored;
    _io->tcp.close(ignored);
    _io->udp.close(ignored);
    _connectInfo.IsConnect = false;
    Clear();
}

// ---- Queues ------------------------------------------------------------------

void SSocket::Clear() {
    std::lock_guard lock(_queueLock);
    _receiveCache.Clear();
    _sendList.clear();
    _receiveList.clear();
    _receiveBlockList.clear();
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

size_t SSocket::CachedBytes() const {
    std::lock_guard lock(_queueLock);
    return _receiveCache.CachedBytes();
}

// ---- The frame's work (main thread) -------------------------------------------

void SSocket::FrameStep() {
    if (!IsConnect()) return;
    _SendStep();
    _ReceiveStep();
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
        _io->writes.push_back(std::move(packet));
        if (_io->writes.size() == 1) _WriteNext();
    });
}

void SSocket::_ReceiveStep() {
    std::deque<SReadPacket> taken;
    {
        std::lock_guard lock(_queueLock);
        if (!_receiveList.empty()) {
            taken.push_back(std::move(_receiveList.front()));
            _receiveList.pop_front();
        }
    }
    // The callback runs without the lock: it may queue a reply or disconnect.
    if (!taken.empty()) _Deliver(taken.front());

    taken.clear();
    size_t waiting = 0;
    {
        std::lock_guard lock(_queueLock);
        if (_receiveBlockList.empty() || SocketBlocking) return;
        taken.push_back(std::move(_receiveBlockList.front()));
        _receiveBlockList.pop_front();
        waiting = _receiveBlockList.size();
    }
    Log::Critical(fmt::format("剩余阻塞协议数量：{}", waiting));
    _Deliver(taken.front());
}

void SSocket::_Deliver(SReadPacket& packet) {
    if (_receiveCallBack) _receiveCallBack(packet);
}

// ---- Io thread -----------------------------------------------------------------

void SSocket::_WriteNext() {
    if (_io->writes.empty()) return;
    const uint64_t generation = _io->generation;
    auto done = [this, generation](const std::error_code& e, size_t bytes) {
        if (generation != _io->generation) return;  // the connection has gone
        const SWritePacket& packet = _io->writes.front();
        if (e) {
            Log::Error("SSocket SendHandlerThread is error..." + e.message());
        } else {
            Log::Critical(fmt::format("<<<发送协议【{}】 -- Packet Length:{}", packet.MesgId, bytes));
        }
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
    _Cut(_io->readBuffer.data(), bytes);
    _StartReceive();
}

void SSocket::_Cut(const uint8_t* data, size_t size) {
    std::lock_guard lock(_queueLock);
    _receiveCache.Feed(std::span<const uint8_t>(data, size), [this](std::span<const uint8_t> bytes) {
        try {
            SReadPacket packet(bytes);
            const size_t bodyLen = packet.Body ? packet.Body->size() : 0;
            Log::Critical(fmt::format(">>>收到协议【{}】 -- BodyLen:{}", packet.MesgId, bodyLen));
            if (_blockMesgIds.contains(packet.MesgId)) {
                _receiveBlockList.push_back(std::move(packet));
            } else {
                _receiveList.push_back(std::move(packet));
                const auto limit = static_cast<size_t>(std::max(0, RecevBufferLimit.load()));
                while (_receiveList.size() > limit) _receiveList.pop_front();
            }
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    });
}

}  // namespace NembraEngine
