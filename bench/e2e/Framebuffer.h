// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screen as Xvfb keeps it in its framebuffer file, read in place, and
// the wait for the last pixel of an action's result. An action's result is
// learned once, on a run that is not timed: the pixels that differ between a
// settled screen before it and a settled screen after. A timed action ends
// when every one of those pixels has its final value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace screen {

// A copy of the screen, row by row, 0xRRGGBB a pixel.
using Frame = std::vector<uint32_t>;

class Framebuffer {
public:
    // The XWD file Xvfb keeps for its screen 0 in `dir`, 32 bits a pixel.
    Framebuffer(const std::string& dir, int width, int height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // A pixel by its index in a Frame.
    uint32_t pixel(std::size_t index) const
    {
        return pixels_[index / width_ * stride_ + index % width_] & 0xffffff;
    }
    Frame frame() const;
    // Waits until the screen has not changed for `quiet` ms, 10 s at most.
    Frame settled(int quiet = 250) const;
    // Compared in place: a large screen is not copied at each look.
    bool shows(const Frame& f) const;

private:
    const uint32_t* row(int y) const { return pixels_ + std::size_t(y) * stride_; }

    int width_, height_;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const uint32_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
};

// What an action changes on the screen: each pixel with its final value.
struct Change {
    std::vector<std::pair<uint32_t, uint32_t>> pixels; // index, value
};

Change learn(const Frame& before, const Frame& after);

// Milliseconds from the action to the last changed pixel.
double timed(const Framebuffer& screen, const Change& c, const std::function<void()>& action);

} // namespace screen
