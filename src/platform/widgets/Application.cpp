// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Picture.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace forms {

namespace {

struct Reported {
    QtMsgType type;
    std::string category;
    QString text;
};

// While the toolkit starts, its messages are held back: on success they go
// to the usual handler, on a fatal failure one line says what is missing.
// So is what libraries below it write to the standard error themselves
// (libwayland does): it goes to a file until the toolkit has started.
struct Startup {
    QString program;
    std::vector<Reported> held;
    QtMessageHandler previous = nullptr;
    std::FILE* written = nullptr;
    int stderrCopy = -1;

    void holdStderr()
    {
        std::fflush(stderr);
        written = std::tmpfile();
        stderrCopy = written ? dup(STDERR_FILENO) : -1;
        if (stderrCopy < 0 || dup2(fileno(written), STDERR_FILENO) < 0)
            stderrCopy = -1;
    }
    // Puts the standard error back and returns what was written to it.
    QString releaseStderr()
    {
        QByteArray text;
        if (stderrCopy >= 0) {
            std::fflush(stderr);
            dup2(stderrCopy, STDERR_FILENO);
            close(stderrCopy);
            stderrCopy = -1;
            std::rewind(written);
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, written)) > 0;)
                text.append(buffer, qsizetype(n));
        }
        if (written)
            std::fclose(written);
        written = nullptr;
        return QString::fromLocal8Bit(text);
    }
};
Startup* startup = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        startup->held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    QString all = startup->releaseStderr();
    for (const Reported& r : startup->held)
        all += r.text + u'\n';
    all += text;
    std::fprintf(stderr, "%s\n", qPrintable(noDisplayMessage(startup->program, all)));
    std::fflush(stderr);
    std::_Exit(1); // nothing to save, and no core for a missing display
}

} // namespace

QString noDisplayMessage(const QString& program, const QString& reported)
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (platform.isEmpty() && display.isEmpty() && wayland.isEmpty())
        return QStringLiteral("%1: no display to show the windows on (DISPLAY and WAYLAND_DISPLAY "
                              "are unset).")
            .arg(program);
    // A plugin the user named is the user's to install. Qt also tries the
    // Wayland one unasked, and that one may well be absent (it is only
    // recommended): then the displays Qt went on to try tell what failed.
    static const QRegularExpression notFound(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    const QStringList named = platform.split(u';', Qt::SkipEmptyParts);
    QString absent;
    for (auto match = notFound.globalMatch(reported); match.hasNext();) {
        const QString plugin = match.next().captured(1);
        if (named.contains(plugin) || (plugin == u"wayland" && !wayland.isEmpty())) {
            absent = plugin;
            break;
        }
    }
    // The displays that were tried, in the order Qt tried them.
    QStringList tried;
    if (reported.contains(u"wl_display") || reported.contains(u"XDG_RUNTIME_DIR")) {
        QString what = QStringLiteral("the Wayland display \"%1\"")
                           .arg(wayland.isEmpty() ? QStringLiteral("wayland-0") : wayland);
        if (!wayland.startsWith(u'/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            what += QStringLiteral(" (XDG_RUNTIME_DIR is unset)");
        else if (wayland.isEmpty())
            what += QStringLiteral(" (WAYLAND_DISPLAY is unset)");
        tried << what;
    }
    if (reported.contains(u"could not connect to display"))
        tried << (display.isEmpty() ? QStringLiteral("an X display (DISPLAY is unset)")
                                    : QStringLiteral("the X display \"%1\"").arg(display));
    const QString notInstalled =
        QStringLiteral("the window-system plugin \"%1\" is not installed").arg(absent);
    if (!tried.isEmpty())
        return QStringLiteral("%1: cannot open %2%3.")
            .arg(program, tried.join(QStringLiteral(", nor ")),
                 absent.isEmpty() ? QString() : QStringLiteral("; ") + notInstalled);
    if (!absent.isEmpty())
        return QStringLiteral("%1: %2.").arg(program, notInstalled);
    const QString reason = reported.trimmed().section(u'\n', -1).section(u'.', 0, 0).trimmed();
    if (reason.isEmpty())
        return QStringLiteral("%1: cannot show the windows.").arg(program);
    return QStringLiteral("%1: cannot show the windows: %2.").arg(program, reason);
}

Application::Application(const char* programName, const QString& desktopId,
                         const QStringList& iconFiles)
{
    static char fallback[] = "cilindro";
    argv_[0] = programName && *programName ? const_cast<char*>(programName) : fallback;
    Startup watch{QFileInfo(QString::fromLocal8Bit(argv_[0])).fileName(), {}, nullptr};
    startup = &watch;
    watch.previous = qInstallMessageHandler(holdMessage);
    watch.holdStderr();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    const QString written = watch.releaseStderr();
    qInstallMessageHandler(watch.previous);
    startup = nullptr;
    std::fputs(qPrintable(written), stderr);
    for (const Reported& r : watch.held) {
        const QMessageLogContext context(nullptr, 0, nullptr, r.category.c_str());
        qt_message_output(r.type, context, r.text);
    }
    // The window class is the application name: the desktop id, as the
    // desktop file's StartupWMClass says. (A display name would be added to
    // every window title; screen readers get the title from the runtime.)
    QApplication::setApplicationName(desktopId);
    QApplication::setDesktopFileName(desktopId);
    if (!iconFiles.isEmpty()) {
        QIcon icon;
        for (const QString& file : iconFiles) {
            // A picture made with the program is shown as it lies; any other
            // image goes through Qt's image readers.
            const QImage picture = loadPicture(file);
            if (picture.isNull())
                icon.addFile(file);
            else
                icon.addPixmap(QPixmap::fromImage(picture));
        }
        QApplication::setWindowIcon(icon);
    }
    qtTexts_ = installQtTranslation(QLocale());
}

std::unique_ptr<QTranslator> installQtTranslation(const QLocale& locale)
{
    // The program's texts are Italian and its design left to right: a
    // translation of Qt's own texts into a right-to-left language must not
    // mirror the windows, the scroll bar or the message boxes. Set
    // explicitly, the direction stays when the translation comes.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

Application::~Application() = default;

int Application::exec()
{
    return QApplication::exec();
}

} // namespace forms
