// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Picture.h"

#include <QApplication>
#include <QBackingStore>
#include <QFileInfo>
#include <QFocusEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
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

// Made before it is needed: when memory has run out, nothing is allocated.
char outOfMemoryLine[512] = "cilindro: not enough memory to show the windows.\n";

// Qt goes on past a failed allocation (a null image, no paint device, a
// thread that never runs): the windows would stay dark or the program
// would hang or crash later, so it ends at the first sign.
[[noreturn]] void outOfMemory()
{
    const int fd = startup && startup->stderrCopy >= 0 ? startup->stderrCopy : STDERR_FILENO;
    const std::size_t n = std::strlen(outOfMemoryLine);
    [[maybe_unused]] const ssize_t written = write(fd, outOfMemoryLine, n);
    std::_Exit(1); // as for a missing display: no core
}

std::terminate_handler previousTerminate = nullptr;

// A std::bad_alloc that nothing caught: Qt's containers throw it.
void onTerminate()
{
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

// Qt only warns when it cannot start a thread (the work it hands that
// thread, reading the display or painting, then never ends) or map a
// window's buffer from the X server (the window has nothing to paint on).
bool outOfMemoryReported(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    return text.startsWith(u"QThread::start: Thread creation error") ||
           (text.startsWith(u"failed to mmap segment from X server") &&
            text.contains(u"(12: ")); // ENOMEM, by number: its text is translated
}

QtMessageHandler runningPrevious = nullptr;
void watchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (outOfMemoryReported(type, text))
        outOfMemory();
    if (runningPrevious)
        runningPrevious(type, context, text);
}

// A window whose buffer could not be made has nothing to paint on: Qt would
// paint it dark, or its controls would crash drawing on nothing.
bool canPaint(const QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (!store)
        return true;
    const QPaintDevice* device = store->paintDevice();
    if (!device)
        return false;
    return device->devType() != QInternal::Image || !static_cast<const QImage*>(device)->isNull();
}

class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && receiver->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(receiver);
            if (widget->isWindow() && !canPaint(widget))
                outOfMemory();
        }
        // Caught where it was thrown from, before unwinding through Qt.
        try {
            return deliver(receiver, e);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        }
    }

private:
    // A change of window as a screen reader is told it: the new window
    // activated and the old one deactivated, nothing out of turn.
    bool deliver(QObject* receiver, QEvent* e)
    {
        const QEvent::Type type = e->type();
        // Qt's widget window tells the bridge of the window system's focus
        // before Qt has made the window the active one: the bridge read the
        // old window as still active and the new one as not, and a reader
        // heard the old window activated and the new one deactivated first.
        // Only a focus passed on by Tab from an embedding window does more.
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && receiver->isWindowType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
                return true;
        }
        QWidget* window = receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()
                              ? static_cast<QWidget*>(receiver)
                              : nullptr;
        if (window && e->spontaneous() && type == QEvent::WindowDeactivate) {
            const bool done = QApplication::notify(receiver, e);
            // Leaving a message box goes back to its window, where the
            // learner was: a reader told of that window's activation would
            // present it whole again, and told nothing reads the focus alone.
            returnTo_ = window->isModal() && window->parentWidget()
                            ? window->parentWidget()->window()
                            : nullptr;
            return done;
        }
        if (window && e->spontaneous() && type == QEvent::WindowActivate &&
            std::exchange(returnTo_, nullptr) == window) {
            // Not spontaneous: the bridge tells none but the window
            // system's activations.
            QEvent quiet(QEvent::WindowActivate);
            return QApplication::notify(receiver, &quiet);
        }
        return QApplication::notify(receiver, e);
    }
    QPointer<QWidget> returnTo_; // the window of a message box just left
};

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (outOfMemoryReported(type, text))
        outOfMemory();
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

constexpr double kMinScale = 0.1, kMaxScale = 10;
bool usableScale(double factor)
{
    return std::isfinite(factor) && factor >= kMinScale && factor <= kMaxScale;
}

std::optional<QByteArray> environment(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

void setEnvironment(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

QStringList keepUsableScaleFactors(ScaleFactors& factors)
{
    QStringList lines;
    const QString range = QStringLiteral("a scale factor must be a number from 0.1 to 10");
    double global = 1;
    if (factors.global && !factors.global->isEmpty()) {
        // As Qt reads them: in the C locale, whatever the user's.
        bool ok = false;
        const double value = factors.global->toDouble(&ok);
        if (ok && usableScale(value)) {
            global = value;
        } else {
            lines << QStringLiteral("ignoring %1=\"%2\": %3.")
                         .arg(QStringLiteral("QT_SCALE_FACTOR"),
                              QString::fromLocal8Bit(*factors.global), range);
            factors.global.reset();
        }
    } else {
        factors.global.reset();
    }
    if (!factors.screens)
        return lines;
    // Entries "factor" for the screens in order, or "name=factor". A bad
    // one is emptied, not removed: Qt skips an empty entry as one it cannot
    // read, so the entries after it keep the screens they had.
    const QString given = QString::fromLocal8Bit(*factors.screens);
    QStringList entries = given.split(u';');
    QStringList ignored;
    bool kept = false;
    for (QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        const qsizetype equals = entry.lastIndexOf(u'=');
        bool ok = false;
        const double value = QStringView(entry).mid(equals + 1).toDouble(&ok);
        if (ok && usableScale(value) && usableScale(global * value)) {
            kept = true;
            continue;
        }
        ignored << u'"' + entry + u'"';
        entry.clear();
    }
    if (!ignored.isEmpty())
        lines << QStringLiteral("ignoring %1 in %2=\"%3\": %4.")
                     .arg(ignored.join(QStringLiteral(", ")),
                          QStringLiteral("QT_SCREEN_SCALE_FACTORS"), given,
                          !factors.global
                              ? range
                              : QStringLiteral("a scale factor, times QT_SCALE_FACTOR=%1, "
                                               "must be a number from 0.1 to 10")
                                    .arg(QString::fromLocal8Bit(*factors.global)));
    if (!kept)
        factors.screens.reset();
    else if (!ignored.isEmpty())
        factors.screens = entries.join(u';').toLocal8Bit();
    return lines;
}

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
    const QByteArray program = watch.program.toLocal8Bit();
    std::snprintf(outOfMemoryLine, sizeof outOfMemoryLine,
                  "%s: not enough memory to show the windows.\n", program.constData());
    std::set_new_handler(outOfMemory);
    previousTerminate = std::set_terminate(onTerminate);

    // Read before Qt reads them: a factor it cannot use gives no window, or
    // a crash, and no word.
    ScaleFactors factors{environment("QT_SCALE_FACTOR"), environment("QT_SCREEN_SCALE_FACTORS")};
    for (const QString& line : keepUsableScaleFactors(factors))
        std::fprintf(stderr, "%s: %s\n", program.constData(), qPrintable(line));
    setEnvironment("QT_SCALE_FACTOR", factors.global);
    setEnvironment("QT_SCREEN_SCALE_FACTORS", factors.screens);

    startup = &watch;
    watch.previous = qInstallMessageHandler(holdMessage);
    watch.holdStderr();
    app_ = std::make_unique<GuardedApplication>(argc_, argv_);
    // Qt's raster painter cannot draw on fewer colours (an 8-bit display):
    // the windows would be dark, and a control crashes painting.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 16) {
        watch.releaseStderr();
        std::fprintf(stderr,
                     "%s: cannot show the windows: the display has %d-bit colour; 16 or more "
                     "are needed.\n",
                     program.constData(), screen->depth());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const QString written = watch.releaseStderr();
    runningPrevious = watch.previous;
    qInstallMessageHandler(watchMessage);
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
