// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private X server (Xvfb) with a window manager (openbox): its windows
// found by title, clicks and keys sent to it through XTest, and its screen
// read from the server's framebuffer.

#include "Framebuffer.h"

#include <X11/Xlib.h>
#include <optional>
#include <string>
#include <sys/types.h>

namespace screen {

// The private screens' size, from CILINDRO_BENCH_SCREEN (WIDTHxHEIGHTx24).
struct ScreenSize {
    int width = 1920, height = 1080;
    std::string text() const
    {
        return std::to_string(width) + "x" + std::to_string(height) + "x24";
    }
};

ScreenSize screenFromEnvironment();

// A part of the screen, in root coordinates.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Desk {
public:
    // The server keeps its framebuffer file in `dir`.
    Desk(const std::string& dir, const ScreenSize& screen);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    const std::string& display() const { return display_; }
    int width() const { return screen_->width(); }
    int height() const { return screen_->height(); }
    const Framebuffer& screen() const { return *screen_; }
    Frame settled() const { return screen_->settled(); }

    // A top-level window by its title; empty if none is shown.
    Rect window(const std::string& title);
    // The same, waited for; the benchmark fails without it.
    Rect waitWindow(const std::string& title);
    // Waits for a window, then for the screen to settle.
    void waitSettled(const std::string& title);

    void moveTo(int x, int y);
    void click(int x, int y);
    // A click in two halves: the button pressed there, then released.
    void hold(int x, int y);
    void release();
    void key(KeySym sym);

private:
    void startServer(const ScreenSize& screen);
    void startWindowManager();
    bool hasProperty(Window w, Atom a);
    bool find(Window w, const std::string& title, Rect& r);

    std::string dir_, display_;
    pid_t server_ = -1, wm_ = -1;
    Display* dpy_ = nullptr;
    std::optional<Framebuffer> screen_;
};

} // namespace screen
