#pragma once
// Runs xwemp-host as its own process and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace xwemp::test {

struct HostRun {
    std::string output; // standard output and error together
    int status = -1;    // the exit status; -1 when it did not exit normally
};

// `arguments` follow the host's path on a shell command line; `environment`
// ("NAME=value ...") goes before it.
inline HostRun runHost(const std::string& arguments, const std::string& environment = {}) {
    const std::string command = environment + " " + XWEMP_HOST_EXE + " " + arguments + " 2>&1";
    HostRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

} // namespace xwemp::test
