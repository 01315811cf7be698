// SPDX-License-Identifier: GPL-3.0-or-later
#include "Processes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace screen {

namespace {

// What we started and have not stopped yet, the servers first.
std::vector<pid_t> children;

} // namespace

pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int outFd)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so only the child's environment changes. An inherited
        // QT_QPA_PLATFORM could keep Qt off the X display.
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (outFd >= 0)
            dup2(outFd, 3);
        // These pointers borrow argv's strings, which live until execvp replaces the process;
        // execvp needs the closing null.
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if execvp fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    children.push_back(pid);
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Waits without a time limit and reaps the child, so its number stays taken until then.
    waitpid(pid, nullptr, 0);
    children.erase(std::remove(children.begin(), children.end(), pid), children.end());
}

void die(const std::string& why)
{
    std::fprintf(stderr, "screen_bench: %s\n", why.c_str());
    // The last started first: the servers go once their clients have.
    while (!children.empty())
        stop(children.back());
    std::exit(1);
}

long statusKiB(pid_t pid, const std::string& field)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The colon makes the whole name match. From "VmHWM:   5124 kB" atol skips the blanks and
    // gives 5124; a missing field or file gives 0.
    while (std::getline(f, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

} // namespace screen
