// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QPalette>
#include <QString>
#include <functional>
#include <vector>

namespace forms {

class Form;

using Handler = std::function<void()>;

// A font of the windows by its classic name.
QFont font(const QString& family, double points, bool bold = false);

// The one look of every window, light whatever the desktop's theme.
QPalette lightPalette();

// How wide a message box must be so that its caption shows whole.
int messageBoxMinimumWidth(const QString& caption);

// What the program shares between its windows: the application's title, the
// message box and the end of the program. One per program run; tests make
// their own and observe messages and the end through the sinks.
class Runtime {
public:
    explicit Runtime(QString title);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const QString& Title() const { return title_; }

    // Modal, one OK button, no icon, the title as caption; returns after OK.
    // `spoken`, where given, is told to a screen reader with the message.
    void MsgBox(const QString& text, const Form* owner = nullptr, const QString& spoken = {});
    using MessageSink = std::function<void(const QString& text, const QString& caption)>;
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

    // Closes every window at once; no handler runs after it.
    void End();
    bool Ended() const { return ended_; }
    void setEndSink(Handler sink) { endSink_ = std::move(sink); }

    // Runs a handler unless the program has ended.
    void dispatch(const Handler& handler) const;

    const Form* activeForm() const { return active_; }

private:
    friend class Form; // windows enter and leave, and become active
    void add(Form* form) { forms_.push_back(form); }
    void remove(Form* form);
    // True when this makes the window the program's active window, by a
    // Show of the program or as the window system reports it.
    bool becameActive(Form* form, bool byShow);

    QString title_;
    MessageSink messageSink_;
    Handler endSink_;
    bool ended_ = false;
    std::vector<Form*> forms_;
    Form* active_ = nullptr;
    Form* claimed_ = nullptr; // made active by Show, not yet reported so
    QElapsedTimer claimedAt_;
    static constexpr qint64 kClaimMs = 1000;
};

} // namespace forms
