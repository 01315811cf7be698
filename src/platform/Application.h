#pragma once

#include <QString>
#include <memory>

class QApplication;

namespace forms {

// The toolkit, started for a program that takes no command line: only the
// program's name reaches Qt, so no argument can change what it does or load
// anything. When no display can be opened, the program says so on one line
// and ends with status 1.
class Application {
public:
    Application(const char* programName, const QString& title, const QString& desktopId);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    int exec();

private:
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
};

// The line printed when the windows cannot be shown, from the environment
// and what the toolkit reported while trying.
QString noDisplayMessage(const QString& program, const QString& reported);

} // namespace forms
