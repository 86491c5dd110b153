// Loopback peers for the network tests: a TCP server and a UDP peer that the tests
// start and stop themselves, each on its own io thread, plus bounded waiting.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

// Polls until the condition holds, for at most the timeout (10 ms steps).
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A port on 127.0.0.1 that nothing listens on right now.
inline int FreePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return a.local_endpoint().port();
}

class IoThread {
  public:
    IoThread() : thread_([this] { io_.run(); }) {}
    ~IoThread() { Stop(); }
    void Stop() {
        work_.reset();
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }
    asio::io_context& io() { return io_; }
    // Runs fn on the io thread and waits for it.
    void Run(std::function<void()> fn) {
        std::promise<void> done;
        asio::post(io_, [&] {
            fn();
            done.set_value();
        });
        done.get_future().wait();
    }

  private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::thread thread_;
};

// Accepts connections one after another; the newest is the one the test talks to.
// A server made with reads == false never reads and keeps a small receive buffer, like a
// peer that has stopped reading.
class TcpServer {
  public:
    explicit TcpServer(bool reads = true)
        : acceptor_(io_.io(), asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)), reads_(reads) {
        port_ = acceptor_.local_endpoint().port();
        if (!reads_) acceptor_.set_option(asio::socket_base::receive_buffer_size(4096));
        io_.Run([this] { Accept(); });
    }
    ~TcpServer() {
        io_.Run([this] {
            std::error_code ignored;
            acceptor_.close(ignored);
            if (conn_) conn_->close(ignored);
        });
        io_.Stop();
    }

    int Port() const { return port_; }
    int Accepted() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    bool PeerClosed() const {
        std::lock_guard lock(mutex_);
        return peerClosed_;
    }
    Bytes Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Writes the bytes in one go, once a client is accepted, and waits until they are out (5 s
    // at most each). Once the peer has closed, nothing more is written.
    void Send(const Bytes& bytes) {
        // The client's connect can finish before this side has accepted: wait for it, or a
        // busy machine drops the first message.
        WaitFor([this] { return Accepted() > 0; });
        auto buffer = std::make_shared<Bytes>(bytes);
        auto done = std::make_shared<std::promise<void>>();
        asio::post(io_.io(), [this, buffer, done] {
            if (!conn_ || PeerClosed()) return done->set_value();
            asio::async_write(*conn_, asio::buffer(*buffer),
                              [buffer, done](const std::error_code&, size_t) { done->set_value(); });
        });
        done->get_future().wait_for(std::chrono::seconds(5));
    }
    void CloseConnection() {
        io_.Run([this] {
            std::error_code ignored;
            if (conn_) conn_->close(ignored);
        });
    }

  private:
    void Accept() {
        acceptor_.async_accept([this](const std::error_code& e, asio::ip::tcp::socket s) {
            if (e) return;
            std::error_code ignored;
            if (conn_) conn_->close(ignored);
            conn_ = std::make_shared<asio::ip::tcp::socket>(std::move(s));
            {
                std::lock_guard lock(mutex_);
                ++accepted_;
                peerClosed_ = false;
                received_.clear();
            }
            if (reads_) Read(conn_);
            Accept();
        });
    }
    void Read(std::shared_ptr<asio::ip::tcp::socket> s) {
        s->async_read_some(asio::buffer(buf_), [this, s](const std::error_code& e, size_t n) {
            if (s != conn_) return;
            std::lock_guard lock(mutex_);
            if (e) {
                peerClosed_ = true;
                return;
            }
            received_.insert(received_.end(), buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(n));
            asio::post(io_.io(), [this, s] { Read(s); });
        });
    }

    IoThread io_;
    asio::ip::tcp::acceptor acceptor_;
    bool reads_ = true;
    int port_ = 0;
    std::shared_ptr<asio::ip::tcp::socket> conn_;
    std::array<uint8_t, 4096> buf_{};
    mutable std::mutex mutex_;
    int accepted_ = 0;
    bool peerClosed_ = false;
    Bytes received_;
};

// A listener that never accepts, its backlog already full: a connect to it stays under way
// until it is given up.
class BusyListener {
  public:
    BusyListener() : acceptor_(io_) {
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.bind(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        acceptor_.listen(0);
        port_ = acceptor_.local_endpoint().port();
        filler_.connect(acceptor_.local_endpoint());
    }
    int Port() const { return port_; }

  private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket filler_{io_};
    int port_ = 0;
};

// Answers datagrams; remembers every datagram and the last sender.
class UdpPeer {
  public:
    UdpPeer() : socket_(io_.io(), asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0)) {
        port_ = socket_.local_endpoint().port();
        io_.Run([this] { Receive(); });
    }
    ~UdpPeer() {
        io_.Run([this] {
            std::error_code ignored;
            socket_.close(ignored);
        });
        io_.Stop();
    }
    int Port() const { return port_; }
    std::vector<Bytes> Datagrams() const {
        std::lock_guard lock(mutex_);
        return datagrams_;
    }
    // Sends to whoever sent the last datagram.
    void SendBack(const Bytes& bytes) {
        io_.Run([&] {
            std::error_code ignored;
            socket_.send_to(asio::buffer(bytes), lastSender_, 0, ignored);
        });
    }

  private:
    void Receive() {
        socket_.async_receive_from(asio::buffer(buf_), sender_, [this](const std::error_code& e, size_t n) {
            if (e == asio::error::operation_aborted) return;
            if (!e) {
                lastSender_ = sender_;
                std::lock_guard lock(mutex_);
                datagrams_.emplace_back(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(n));
            }
            Receive();
        });
    }

    IoThread io_;
    asio::ip::udp::socket socket_;
    int port_ = 0;
    asio::ip::udp::endpoint sender_, lastSender_;
    std::array<uint8_t, 65536> buf_{};
    mutable std::mutex mutex_;
    std::vector<Bytes> datagrams_;
};

}  // namespace nettest
