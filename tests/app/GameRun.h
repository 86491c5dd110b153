// Running the real executable from the end-to-end tests: a shell command, its exit status and
// what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace apptest {

struct GameRun {
    int status = -1;
    std::string output;  // standard output and standard error together (unless asked otherwise)
};

// The command runs under sh; append "2>&1" or redirections to it as needed.
inline GameRun RunShell(const std::string& command) {
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace apptest
