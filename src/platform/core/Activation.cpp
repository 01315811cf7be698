// SPDX-License-Identifier: GPL-3.0-or-later
#include "Activation.h"

namespace forms {

// After begin(), waits until ready_ agrees or the timer runs out, then calls the handler at most
// once for that wait. Looks are queued on the event loop, and state_ decides whether fire() still
// acts.
Activation::Activation(std::function<bool()> ready, std::function<void()> handler)
    : ready_(std::move(ready)), fire_(std::move(handler))
{
    fallback_.setSingleShot(true);
    fallback_.setInterval(kFallbackMs);
    QObject::connect(&fallback_, &QTimer::timeout, &context_, [this] { fire(); });
}

void Activation::begin()
{
    state_ = State::Waiting;
    fallback_.start();
    checkSoon();
}

void Activation::checkSoon()
{
    // One queued look serves every request made before it runs.
    if (state_ != State::Waiting || queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            queued_ = false;
            tryNow();
        },
        Qt::QueuedConnection);
}

void Activation::tryNow()
{
    if (state_ == State::Waiting && ready_())
        fire();
}

void Activation::cancel()
{
    fallback_.stop();
    if (state_ == State::Waiting)
        state_ = State::Idle;
}

void Activation::fire()
{
    if (state_ != State::Waiting)
        return;
    // Set before the handler runs, so a tryNow() from inside it does not fire again.
    state_ = State::Fired;
    fallback_.stop();
    ++count_;
    fire_();
}

} // namespace forms
