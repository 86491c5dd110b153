// Runs the form echo script from the fixtures on a free loopback port for the life of
// the object; it is stopped (SIGTERM) when the object goes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/framework/net/NetTestPeers.h"

extern char** environ;

namespace nettest {

class FormEchoServer {
  public:
    // FreePort closes its own socket before it returns the number, which leaves the port open for
    // the script to bind.
    FormEchoServer() : port_(FreePort()) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The script's standard output becomes the write end of the pipe, which is how its ready
        // line gets here.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string script = std::string(GULPAN_TEST_FIXTURES) + "/net/form_echo_server.py";
        const std::string port = std::to_string(port_);
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                        const_cast<char*>(port.c_str()), nullptr};
        // posix_spawnp returns an error number and may leave the pid unspecified on failure; -1
        // keeps the destructor from signalling some other process.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Must come before the read: while this process holds a write end, a script that dies
        // early would never show up as end of file.
        close(fds[1]);
        ready_ = pid_ > 0 && ReadReady(fds[0]);
        close(fds[0]);
    }
    ~FormEchoServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Reaps the child, so no zombie is left and the script has ended when the destructor
            // returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return ready_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    static bool ReadReady(int fd) {
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // A timeout or an interrupted poll just tries again until the deadline.
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[64];
            const ssize_t n = read(fd, buf, sizeof buf);
            // Zero means that the output was closed before the ready line came, so waiting longer
            // is pointless.
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
            // Searches all the text so far, since the line may arrive in pieces such as "rea" and
            // "dy\n".
            if (seen.find("ready\n") != std::string::npos) return true;
        }
        return false;
    }

    int port_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace nettest
