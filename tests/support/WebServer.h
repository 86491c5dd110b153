// Runs the web fixture server on a free loopback port for the life of the object; it is
// stopped (SIGTERM) when the object goes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// Starts a Python script as a child process, learns its port from the child's standard output
// through a pipe, and builds loopback URLs from it. Construction does not throw when the start
// fails: the port stays 0, so a test checks Ready() before it uses Url().
extern char** environ;

namespace testsupport {

class WebServer {
  public:
    WebServer() : WebServer(std::string(GULPAN_TEST_FIXTURES) + "/web/web_server.py", {}) {}
    // Another fixture script with its arguments; it too prints "ready PORT" once it listens.
    WebServer(const std::string& script, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(script.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end, so that read() reports end of file if the script exits
        // before it prints a port.
        close(fds[1]);
        if (pid_ > 0) port_ = ReadPort(fds[0]);
        close(fds[0]);
    }
    ~WebServer() {
        // The guard matters because kill() with -1 would signal every process the user may signal.
        // waitpid then blocks until the child is gone and leaves no zombie.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    bool Ready() const { return port_ > 0; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    static int ReadPort(int fd) {
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            // Short waits of 50 ms let the loop check its deadline again while the script is
            // silent.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[64];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return 0;
            seen.append(buf, static_cast<size_t>(n));
            // Output may arrive in pieces, so the search runs over all of it. For "ready 8080" and
            // a newline, at is 0 and end is 10, which leaves the four characters "8080".
            const auto at = seen.find("ready ");
            const auto end = seen.find('\n', at);
            if (at != std::string::npos && end != std::string::npos)
                return std::atoi(seen.substr(at + 6, end - at - 6).c_str());
        }
        return 0;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
