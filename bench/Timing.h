// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Clocks, pauses and the summary of timed samples, for both benchmarks.

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
inline double usSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

inline void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The least, the middle and the greatest of some samples.
struct Spread {
    double min, median, max;
    explicit Spread(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        min = v.front();
        median = v[v.size() / 2];
        max = v.back();
    }
};

} // namespace bench
