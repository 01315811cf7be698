// SPDX-License-Identifier: GPL-3.0-or-later
#include "Framebuffer.h"

#include "Processes.h"
#include "Timing.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace screen {

using bench::Clock;
using bench::msSince;

Framebuffer::Framebuffer(const std::string& dir, int width, int height)
    : width_(width), height_(height)
{
    const std::string file = dir + "/Xvfb_screen0";
    // The mapping is shared and read-only, so what the server draws later shows up through map_
    // without another read.
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0)
        die("no framebuffer file " + file);
    struct stat st;
    fstat(fd, &st);
    mapSize_ = std::size_t(st.st_size);
    map_ = mmap(nullptr, mapSize_, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping outlives its descriptor, and only the destructor's munmap ends it.
    close(fd);
    const auto* base = static_cast<const unsigned char*>(map_);
    // An XWD file: a header of big-endian 32-bit fields, a colour map, the pixels.
    auto field = [&](int i) {
        const unsigned char* p = base + 4 * i;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    // Each colour map entry takes 12 bytes, so with 256 colours the pixels start 3072 bytes after
    // the header.
    const uint32_t headerSize = field(0), bytesPerLine = field(12), colours = field(19);
    pixels_ = reinterpret_cast<const uint32_t*>(base + headerSize + colours * 12);
    // Counted in pixels, not bytes: 7680 bytes a line give 1920. Rows are stepped by this, not by
    // width_, as a line may be padded.
    stride_ = bytesPerLine / 4;
}

Framebuffer::~Framebuffer()
{
    munmap(map_, mapSize_);
}

Frame Framebuffer::frame() const
{
    Frame f(std::size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(&f[std::size_t(y) * width_], row(y), std::size_t(width_) * 4);
    // The top byte is no part of the colour. pixel() and shows() mask it too, so their comparisons
    // with a Frame hold.
    for (uint32_t& p : f)
        p &= 0xffffff;
    return f;
}

Frame Framebuffer::settled(int quiet) const
{
    Frame last = frame();
    auto since = Clock::now();
    for (auto start = Clock::now(); msSince(start) < 10000;) {
        bench::pause(10);
        if (!shows(last)) {
            // A change makes a new reference and restarts the quiet time. If 10 s run out first,
            // the latest copy is returned all the same.
            last = frame();
            since = Clock::now();
        } else if (msSince(since) >= quiet) {
            break;
        }
    }
    return last;
}

bool Framebuffer::shows(const Frame& f) const
{
    for (int y = 0; y < height_; ++y) {
        const uint32_t* have = row(y);
        const uint32_t* want = &f[std::size_t(y) * width_];
        // Differences are gathered over a whole row and tested once, so a mismatch ends the search
        // at its row.
        uint32_t diff = 0;
        for (int x = 0; x < width_; ++x)
            diff |= (have[x] & 0xffffff) ^ want[x];
        if (diff)
            return false;
    }
    return true;
}

// Both frames must have the same size; equal ones give an empty change.
Change learn(const Frame& before, const Frame& after)
{
    Change c;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            c.pixels.emplace_back(uint32_t(i), after[i]);
    return c;
}

double timed(const Framebuffer& screen, const Change& c, const std::function<void()>& action)
{
    // Started before the action, so the time spent inside it counts.
    const auto start = Clock::now();
    action();
    std::size_t next = 0;
    while (msSince(start) < 10000) {
        // next never goes back: if pixels 0 to 4 are final and 5 is not, the next look starts at
        // 5.
        while (next < c.pixels.size() &&
               screen.pixel(c.pixels[next].first) == c.pixels[next].second)
            ++next;
        if (next == c.pixels.size())
            return msSince(start);
        std::this_thread::yield();
    }
    die("an action never reached its result");
}

} // namespace screen
