// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processes the screen benchmark starts: X servers, window managers, the
// program and its floors. All of them are stopped on the way out, a failure
// included, so none is left behind.

#include <string>
#include <sys/types.h>
#include <vector>

namespace screen {

// Runs argv on the display, its output dropped; outFd, if given, becomes
// its descriptor 3.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int outFd = -1);

// Stops a process started by spawn; nothing for pid <= 0.
void stop(pid_t pid);

// Says why on stderr, stops everything started and exits with 1.
[[noreturn]] void die(const std::string& why);

// A field of /proc/PID/status in KiB: VmHWM, VmRSS, RssAnon, RssShmem.
long statusKiB(pid_t pid, const std::string& field);

} // namespace screen
