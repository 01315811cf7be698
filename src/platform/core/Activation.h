// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace forms {

// When a window's Activate runs. Once the window has become the program's
// active window, its activation waits until the window is ready (shown,
// exposed, painted, at its final size: the window says) and then fires once.
// Readiness is looked at after the events at hand, never from inside a
// paint; a window manager that never reports is given up on after
// kFallbackMs, and the activation fires anyway. It does not know which
// window is active (the runtime does), nor what the handler does.
class Activation {
public:
    enum class State { Idle, Waiting, Fired };
    static constexpr int kFallbackMs = 500;

    Activation(std::function<bool()> ready, std::function<void()> handler);
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;

    // The window became the active one: wait for it to be ready.
    void begin();
    // Something the readiness depends on changed: look again soon.
    void checkSoon();
    // Fires now if it waits and the window is ready.
    void tryNow();
    // No more firing: the program ends.
    void cancel();

    State state() const { return state_; }
    int count() const { return count_; }

private:
    void fire();

    std::function<bool()> ready_;
    std::function<void()> fire_;
    QObject context_; // for the queued look and the timer
    QTimer fallback_;
    State state_ = State::Idle;
    bool queued_ = false;
    int count_ = 0;
};

} // namespace forms
