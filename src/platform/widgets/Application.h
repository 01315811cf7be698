// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QApplication;
class QLocale;
class QTranslator;

namespace forms {

// The toolkit, started for a program that takes no command line: only the
// program's name reaches Qt, so no argument can change what it does or load
// anything. When no display can be opened, when the display has too few
// colours to draw on, or when memory runs out for the windows, the program
// says so on one line and ends with status 1. Scale factors in the
// environment that Qt cannot show windows at are left out, with a line. The
// desktop id names the program to the desktop (its window class); Qt's own
// texts follow the user's language. The window icon is made of the icon
// files: pictures made with the program (Picture.h), or any image Qt reads.
class Application {
public:
    Application(const char* programName, const QString& desktopId,
                const QStringList& iconFiles = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int exec();

private:
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTranslator> qtTexts_;
};

// Qt's own texts (context menus, dialog buttons) in the locale's language,
// installed for as long as the result lives; none when Qt has no
// translation for it.
std::unique_ptr<QTranslator> installQtTranslation(const QLocale& locale);

// The scale factors of the environment (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS; unset stands for unset or empty) with what Qt
// cannot show windows at left out: a factor that is not a number from 0.1
// to 10, alone and, for a screen's, times the global one. Out of that range
// Qt crashed, or showed no window and never ended; at its ends the windows
// are tiny, or fitted to a few logical pixels. Returns a line for each
// variable changed, saying what was left out and why.
struct ScaleFactors {
    std::optional<QByteArray> global, screens;
};
QStringList keepUsableScaleFactors(ScaleFactors& factors);

// The line printed when the windows cannot be shown, from the environment
// and what the toolkit reported while trying.
QString noDisplayMessage(const QString& program, const QString& reported);

} // namespace forms
