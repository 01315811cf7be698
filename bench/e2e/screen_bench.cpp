// SPDX-License-Identifier: GPL-3.0-or-later
// What the user waits for, measured on the screen: the time from a click or a
// key to the last pixel of its result in the X server's framebuffer, for the
// program and for a floor program (floor_app) doing the least that Qt can do
// for the same, side by side on two private X servers with openbox. Each
// ratio is taken over a neighbouring pair of samples, program then floor.
//
//   screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENT]]
//
// MEASUREMENT is start, first, again, memory or calibration; all without
// it. The screens are 1920x1080 unless CILINDRO_BENCH_SCREEN says otherwise
// (e.g. 7680x4320x24). The plot floor's figures must be the program's, pixel
// for pixel, or the benchmark fails.
//
// The result of an action is learned once, on a run that is not timed: the
// pixels that differ between the screen before it and the screen once it has
// settled. A timed action ends when every one of those pixels has its final
// value.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What we started and have not stopped yet, the servers first.
std::vector<pid_t> children;

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    children.erase(std::remove(children.begin(), children.end(), pid), children.end());
}

// A failure leaves no program, window manager or X server behind.
[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "screen_bench: %s\n", why.c_str());
    while (!children.empty())
        stop(children.back());
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int outFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (outFd >= 0)
            dup2(outFd, 3);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    children.push_back(pid);
    return pid;
}

// The private screens' size, from CILINDRO_BENCH_SCREEN (WIDTHxHEIGHTx24).
struct ScreenSize {
    int width = 1920, height = 1080;
    std::string text() const
    {
        return std::to_string(width) + "x" + std::to_string(height) + "x24";
    }
};

ScreenSize screenFromEnvironment()
{
    ScreenSize s;
    const char* v = std::getenv("CILINDRO_BENCH_SCREEN");
    if (!v || !*v)
        return s;
    int depth = 0;
    char end = 0;
    // The framebuffer is read as 32 bits a pixel, which depth 24 gives.
    if (std::sscanf(v, "%dx%dx%d%c", &s.width, &s.height, &depth, &end) != 3 || depth != 24 ||
        s.width < 640 || s.height < 480)
        die(std::string("CILINDRO_BENCH_SCREEN is WIDTHxHEIGHTx24, at least 640x480: ") + v);
    return s;
}

// An X server of our own, its framebuffer mapped, and a window manager.
class Desk {
public:
    Desk(const std::string& dir, const ScreenSize& screen)
        : dir_(dir), width_(screen.width), height_(screen.height)
    {
        mkdir(dir.c_str(), 0700);
        int fds[2];
        if (pipe(fds) != 0)
            die("pipe");
        server_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen.text(), "-fbdir", dir,
                         "-nolisten", "tcp", "-noreset"},
                        ":0", fds[1]);
        close(fds[1]);
        char buf[16] = {};
        if (read(fds[0], buf, sizeof buf - 1) <= 0)
            die("Xvfb did not start");
        close(fds[0]);
        display_ = std::string(":").append(buf, strcspn(buf, "\n"));
        // A server that has just said it is ready may still refuse a moment.
        for (int i = 0; i < 500 && !(dpy_ = XOpenDisplay(display_.c_str())); ++i)
            pause(20);
        if (!dpy_)
            die("cannot open " + display_);
        wm_ = spawn({"openbox"}, display_);
        const Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 500 && !hasProperty(DefaultRootWindow(dpy_), check); ++i)
            pause(10);
        mapFramebuffer();
    }
    ~Desk()
    {
        XCloseDisplay(dpy_);
        stop(wm_);
        stop(server_);
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    const std::string& display() const { return display_; }
    int width() const { return width_; }
    int height() const { return height_; }

    uint32_t pixel(std::size_t index) const
    {
        return pixels_[index / width_ * stride_ + index % width_] & 0xffffff;
    }
    std::vector<uint32_t> frame() const
    {
        std::vector<uint32_t> f(std::size_t(width_) * height_);
        for (int y = 0; y < height_; ++y)
            std::memcpy(&f[std::size_t(y) * width_], pixels_ + std::size_t(y) * stride_,
                        std::size_t(width_) * 4);
        for (uint32_t& p : f)
            p &= 0xffffff;
        return f;
    }
    // Waits until the screen has not changed for `quiet` ms. A large screen
    // is compared in place, not copied each time.
    std::vector<uint32_t> settled(int quiet = 250)
    {
        std::vector<uint32_t> last = frame();
        auto since = Clock::now();
        for (auto start = Clock::now(); msSince(start) < 10000;) {
            pause(10);
            if (!shows(last)) {
                last = frame();
                since = Clock::now();
            } else if (msSince(since) >= quiet) {
                break;
            }
        }
        return last;
    }

    // A top-level window by its title, in root coordinates; empty if none.
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Rect window(const std::string& title)
    {
        Rect r;
        find(DefaultRootWindow(dpy_), title, r);
        return r;
    }
    Rect waitWindow(const std::string& title)
    {
        for (int i = 0; i < 1000; ++i) {
            const Rect r = window(title);
            if (r.w > 0)
                return r;
            pause(10);
        }
        die("no window " + title);
    }

    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
        XFlush(dpy_);
    }
    void click(int x, int y)
    {
        XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XFlush(dpy_);
    }
    void key(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        XFlush(dpy_);
    }

private:
    bool shows(const std::vector<uint32_t>& f) const
    {
        for (int y = 0; y < height_; ++y) {
            const uint32_t* row = pixels_ + std::size_t(y) * stride_;
            const uint32_t* want = &f[std::size_t(y) * width_];
            uint32_t diff = 0;
            for (int x = 0; x < width_; ++x)
                diff |= (row[x] & 0xffffff) ^ want[x];
            if (diff)
                return false;
        }
        return true;
    }
    bool hasProperty(Window w, Atom a)
    {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        const bool ok = XGetWindowProperty(dpy_, w, a, 0, 1, False, AnyPropertyType, &type, &format,
                                           &n, &after, &data) == Success &&
                        data;
        if (data)
            XFree(data);
        return ok && n > 0;
    }
    bool find(Window w, const std::string& title, Rect& r)
    {
        char* name = nullptr;
        if (XFetchName(dpy_, w, &name) && name) {
            const bool match = title == name;
            XFree(name);
            XWindowAttributes a;
            if (match && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable) {
                Window child;
                XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &r.x, &r.y, &child);
                r.w = a.width;
                r.h = a.height;
                return true;
            }
        }
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &n))
            return false;
        bool found = false;
        for (unsigned i = 0; i < n && !found; ++i)
            found = find(children[i], title, r);
        if (children)
            XFree(children);
        return found;
    }
    void mapFramebuffer()
    {
        const std::string file = dir_ + "/Xvfb_screen0";
        const int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0)
            die("no framebuffer file " + file);
        struct stat st;
        fstat(fd, &st);
        auto* base =
            static_cast<unsigned char*>(mmap(nullptr, st.st_size, PROT_READ, MAP_SHARED, fd, 0));
        close(fd);
        // An XWD file: a header of big-endian 32-bit fields, a colour map, the pixels.
        auto field = [&](int i) {
            const unsigned char* p = base + 4 * i;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        const uint32_t headerSize = field(0), bytesPerLine = field(12), colours = field(19);
        pixels_ = reinterpret_cast<const uint32_t*>(base + headerSize + colours * 12);
        stride_ = bytesPerLine / 4;
    }

    std::string dir_, display_;
    int width_, height_;
    pid_t server_ = -1, wm_ = -1;
    Display* dpy_ = nullptr;
    const uint32_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
};

// What an action changes on the screen: each pixel with its final value.
struct Change {
    std::vector<std::pair<uint32_t, uint32_t>> pixels; // index, value
};

Change learn(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after)
{
    Change c;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            c.pixels.emplace_back(uint32_t(i), after[i]);
    return c;
}

// Milliseconds from the action to the last changed pixel.
double timed(Desk& s, const Change& c, const std::function<void()>& action)
{
    const auto start = Clock::now();
    action();
    std::size_t next = 0;
    while (msSince(start) < 10000) {
        while (next < c.pixels.size() && s.pixel(c.pixels[next].first) == c.pixels[next].second)
            ++next;
        if (next == c.pixels.size())
            return msSince(start);
        std::this_thread::yield();
    }
    die("an action never reached its result");
}

// A field of /proc/PID/status in KiB: VmHWM, VmRSS, RssAnon, RssShmem.
long statusKiB(pid_t pid, const std::string& field)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

struct Series {
    std::vector<double> program, theirs, ratio;
    void add(double p, double f)
    {
        program.push_back(p);
        theirs.push_back(f);
        ratio.push_back(p / f);
    }
};

void report(const char* what, Series s, const char* unit = "ms")
{
    auto stats = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::array<double, 3>{v.front(), v[v.size() / 2], v.back()};
    };
    const auto p = stats(s.program), f = stats(s.theirs), r = stats(s.ratio);
    std::printf(
        "%-40s program %7.1f %7.1f %7.1f %s   floor %7.1f %7.1f %7.1f   ratio %5.2f %5.2f %5.2f"
        "   (min median max, %zu pairs)\n",
        what, p[0], p[1], p[2], unit, f[0], f[1], f[2], r[0], r[1], r[2], s.ratio.size());
}

// The program's controls, in twips from the client area's corner, at 96 dpi.
int px(int twips)
{
    return (twips * 96 + 720) / 1440;
}
struct At {
    int left, top, width, height;
};
void press(Desk& s, const Desk::Rect& w, At c)
{
    s.click(w.x + px(c.left + c.width / 2), w.y + px(c.top + c.height / 2));
}
const At kForm1Avanti{4440, 7320, 2895, 855}, kForm2Ok{3120, 2880, 1575, 615},
    kForm3Ellisse{5160 + 120, 1440 + 360, 1095, 495}, kForm3Avanti{9000, 4560, 1935, 735},
    kForm4Riprendi{960, 720, 1695, 615}, kForm4Cancella{3000, 720, 1695, 615},
    kForm4Esci{960, 1800, 1695, 615};

// The calibration bar's value after the one step the benchmark takes from
// where the program starts it: the ratio the program's figures are drawn at.
constexpr int kBarValue = 2;

// The program up to its parameter window, calibrated one step, Ellisse
// chosen; `reached` hears of the windows on the way.
pid_t programToParameters(Desk& s, const std::string& program,
                          const std::function<void(pid_t, const char*)>& reached = {})
{
    const pid_t pid = spawn({program}, s.display());
    press(s, s.waitWindow("Form1"), kForm1Avanti);
    s.waitWindow("Form2");
    s.settled();
    s.key(XK_Right);
    s.settled();
    if (reached)
        reached(pid, "calibration");
    press(s, s.window("Form2"), kForm2Ok);
    s.waitWindow("Form3");
    s.settled();
    if (reached)
        reached(pid, "parameters");
    press(s, s.window("Form3"), kForm3Ellisse);
    s.settled();
    return pid;
}

// The program with its plot window showing one figure.
pid_t programToPlot(Desk& s, const std::string& program,
                    const std::function<void(pid_t, const char*)>& reached = {})
{
    const pid_t pid = programToParameters(s, program, reached);
    press(s, s.window("Form3"), kForm3Avanti);
    s.waitWindow("Form4");
    s.settled();
    return pid;
}

// Learns what an action changes, from a quiet screen to a quiet screen; or
// times it against what was learned, and lets the screen settle.
double measure(Desk& s, Change& c, bool learning, const std::function<void()>& action)
{
    const auto before = s.settled();
    if (learning) {
        action();
        c = learn(before, s.settled());
        return 0;
    }
    const double ms = timed(s, c, action);
    s.settled();
    return ms;
}

struct Bench {
    std::string program, floorApp, dir;
    ScreenSize screen;
    int reps;
    Desk &ours, &theirs;

    pid_t floor(const std::string& mode) const
    {
        return spawn({floorApp, mode, std::to_string(kBarValue)}, theirs.display());
    }
};

void settleBoth(Bench& b)
{
    b.ours.settled();
    b.theirs.settled();
}

// --- start to the title window painted ---------------------------------------
void measureStart(Bench& b)
{
    Change ours, theirs;
    Series start;
    for (int r = 0; r <= b.reps; ++r) {
        pid_t p = -1, f = -1;
        const double pm =
            measure(b.ours, ours, r == 0, [&] { p = spawn({b.program}, b.ours.display()); });
        stop(p);
        const double fm = measure(b.theirs, theirs, r == 0, [&] {
            f = spawn({b.floorApp, "start"}, b.theirs.display());
        });
        stop(f);
        if (r > 0)
            start.add(pm, fm);
    }
    settleBoth(b);
    report("start -> Form1 painted", start);
}

// A part of a frame as a PPM file, to look at.
void savePart(const std::string& file, const std::vector<uint32_t>& f, int stride, Desk::Rect r)
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << r.w << " " << r.h << "\n255\n";
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = f[std::size_t(y) * stride + x];
            const char rgb[3] = {char(p >> 16), char(p >> 8 & 0xff), char(p & 0xff)};
            out.write(rgb, 3);
        }
}

// The plot window's client area on both screens, but for the program's
// buttons over it: the floor's one button lies under the first of them.
void comparePlots(Desk& ours, Desk& theirs, const std::string& dir, const char* what)
{
    // The server draws the pointer into its framebuffer: the same place on
    // both, in a corner.
    ours.moveTo(ours.width() - 1, ours.height() - 1);
    theirs.moveTo(theirs.width() - 1, theirs.height() - 1);
    ours.settled();
    theirs.settled();
    const Desk::Rect a = ours.window("Form4"), b = theirs.window("FloorPlot");
    if (a.w != b.w || a.h != b.h)
        die("the plot windows differ in size: " + std::to_string(a.w) + "x" + std::to_string(a.h) +
            " and " + std::to_string(b.w) + "x" + std::to_string(b.h));
    const auto pa = ours.frame(), pb = theirs.frame();
    auto under = [](int x, int y, At c) {
        return x >= px(c.left) && x < px(c.left + c.width) && y >= px(c.top) &&
               y < px(c.top + c.height);
    };
    long differ = 0, black = 0, coloured = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (under(x, y, kForm4Riprendi) || under(x, y, kForm4Cancella) ||
                under(x, y, kForm4Esci))
                continue;
            const uint32_t p = pa[std::size_t(a.y + y) * ours.width() + a.x + x];
            const uint32_t f = pb[std::size_t(b.y + y) * theirs.width() + b.x + x];
            differ += p != f;
            black += p == 0;
            coloured += p != 0 && p != 0xefefef; // not black, not the background
        }
    if (differ > 0 || black == 0 || coloured == 0) {
        savePart(dir + "/program.ppm", pa, ours.width(), a);
        savePart(dir + "/floor.ppm", pb, theirs.width(), b);
        die("the plot floor's figure is not the program's: " + std::to_string(differ) +
            " pixels differ, the program shows " + std::to_string(black) + " black and " +
            std::to_string(coloured) + " coloured; both in " + dir);
    }
    std::printf(
        "plot floor: pixel-identical to the program's %s (%dx%d, %ld black, %ld coloured)\n", what,
        a.w, a.h, black, coloured);
}

// --- the first AVANTI: Form4 shown and maximized for the first time ----------
void measureFirst(Bench& b)
{
    Change ours, theirs;
    Series first;
    for (int r = 0; r <= b.reps; ++r) {
        const pid_t p = programToParameters(b.ours, b.program);
        const Desk::Rect form3 = b.ours.window("Form3");
        const double pm =
            measure(b.ours, ours, r == 0, [&] { press(b.ours, form3, kForm3Avanti); });
        const pid_t f = b.floor("plot");
        const Desk::Rect front = b.theirs.waitWindow("FloorFront");
        const double fm = measure(b.theirs, theirs, r == 0,
                                  [&] { b.theirs.click(front.x + 200, front.y + 200); });
        if (r == 0)
            comparePlots(b.ours, b.theirs, b.dir, "figure");
        else
            first.add(pm, fm);
        stop(p);
        stop(f);
        settleBoth(b);
    }
    report("first AVANTI -> figure on screen", first);
}

// --- AVANTI with Form4 open: RIPRENDI, then AVANTI -----------------------------
void measureAgain(Bench& b)
{
    // Learned on one run, timed on a second that repeats it exactly.
    std::vector<Change> ours(std::size_t(b.reps)), theirs(std::size_t(b.reps));
    Series again;
    for (int pass = 0; pass < 2; ++pass) {
        const pid_t p = programToPlot(b.ours, b.program);
        const pid_t f = b.floor("plot");
        const Desk::Rect front = b.theirs.waitWindow("FloorFront");
        b.theirs.settled();
        b.theirs.click(front.x + 200, front.y + 200);
        b.theirs.waitWindow("FloorPlot");
        b.theirs.settled();
        for (std::size_t r = 0; r < ours.size(); ++r) {
            press(b.ours, b.ours.window("Form4"), kForm4Riprendi);
            press(b.theirs, b.theirs.window("FloorPlot"), kForm4Riprendi);
            const Desk::Rect form3 = b.ours.window("Form3");
            const double pm =
                measure(b.ours, ours[r], pass == 0, [&] { press(b.ours, form3, kForm3Avanti); });
            const double fm = measure(b.theirs, theirs[r], pass == 0,
                                      [&] { b.theirs.click(front.x + 200, front.y + 200); });
            if (pass == 1)
                again.add(pm, fm);
        }
        // The pointer moves for this: after the last learned figure only.
        if (pass == 0)
            comparePlots(b.ours, b.theirs, b.dir, "figures drawn over each other");
        stop(p);
        stop(f);
        settleBoth(b);
    }
    report("AVANTI (Form4 open) -> figure on screen", again);
}

// --- the peak memory: ten figures against one window with one image ----------
void measureMemory(Bench& b)
{
    // Where it goes: resident, private and shared (the X server's copies of
    // the windows' pixels are shared memory), as the windows come.
    std::string stages;
    auto reached = [&](pid_t pid, const char* where) {
        char text[96];
        std::snprintf(text, sizeof text, "  %s %.1f (%.1f + %.1f)", where,
                      statusKiB(pid, "VmRSS") / 1024.0, statusKiB(pid, "RssAnon") / 1024.0,
                      statusKiB(pid, "RssShmem") / 1024.0);
        stages += text;
    };
    const pid_t p = programToPlot(b.ours, b.program, reached);
    reached(p, "figure 1");
    for (int figures = 1; figures < 10; ++figures) {
        press(b.ours, b.ours.window("Form4"), kForm4Riprendi);
        b.ours.waitWindow("Form3");
        b.ours.settled();
        press(b.ours, b.ours.window("Form3"), kForm3Avanti);
        b.ours.settled();
    }
    reached(p, "figure 10");
    const long programPeak = statusKiB(p, "VmHWM");
    const pid_t f = b.floor("memory");
    b.theirs.waitWindow("FloorMemory");
    b.theirs.settled();
    const long floorPeak = statusKiB(f, "VmHWM");
    stop(p);
    stop(f);
    settleBoth(b);
    if (programPeak <= 0 || floorPeak <= 0)
        die("no peak memory read");
    std::printf("%-40s program %7.1f MB   floor (one window, one image) %7.1f MB   ratio %5.2f\n",
                "peak memory (VmHWM) after ten figures", programPeak / 1024.0, floorPeak / 1024.0,
                double(programPeak) / double(floorPeak));
    std::printf("  the program resident, MB (private + shared):%s\n", stages.c_str());
}

// --- one calibration step: Right -> the new figure -----------------------------
// Against two floors: the dots alone, and the dots with the scroll bar and
// the text field that show the new value, as the program's do.
void measureCalibration(Bench& b)
{
    Desk same(b.dir + "/floor-controls", b.screen);
    // The bar runs from 1 to 30: a key past its end changes nothing.
    const std::size_t n = std::size_t(std::min(b.reps, 29));
    std::vector<Change> ours(n), theirs(n), alike(n);
    Series step, stepSame;
    for (int pass = 0; pass < 2; ++pass) {
        const pid_t p = spawn({b.program}, b.ours.display());
        press(b.ours, b.ours.waitWindow("Form1"), kForm1Avanti);
        b.ours.waitWindow("Form2");
        const pid_t f = spawn({b.floorApp, "calib"}, b.theirs.display());
        b.theirs.waitWindow("FloorCalib");
        const pid_t g = spawn({b.floorApp, "calib", "controls"}, same.display());
        same.waitWindow("FloorCalib");
        for (std::size_t r = 0; r < n; ++r) {
            const bool learning = pass == 0;
            const double pm = measure(b.ours, ours[r], learning, [&] { b.ours.key(XK_Right); });
            const double fm =
                measure(b.theirs, theirs[r], learning, [&] { b.theirs.key(XK_Right); });
            const double gm = measure(same, alike[r], learning, [&] { same.key(XK_Right); });
            if (!learning) {
                step.add(pm, fm);
                stepSame.add(pm, gm);
            }
        }
        stop(p);
        stop(f);
        stop(g);
        settleBoth(b);
        same.settled();
    }
    report("calibration step -> new pixels", step);
    report("  the floor with scroll bar and field", stepSame);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        die("usage: screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENT]]");
    const std::string only = argc > 4 ? argv[4] : "";
    const std::pair<const char*, void (*)(Bench&)> measurements[] = {
        {"start", measureStart},
        {"first", measureFirst},
        {"again", measureAgain},
        {"memory", measureMemory},
        {"calibration", measureCalibration},
    };
    if (!only.empty() && std::none_of(std::begin(measurements), std::end(measurements),
                                      [&](const auto& m) { return only == m.first; }))
        die("no measurement " + only + ": start, first, again, memory or calibration");
    char dirTemplate[] = "/tmp/screen-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    const ScreenSize screen = screenFromEnvironment();
    Desk ours(dir + "/program", screen), theirs(dir + "/floor", screen);
    Bench b{argv[1], argv[2], dir, screen, argc > 3 ? std::max(2, std::atoi(argv[3])) : 20,
            ours,    theirs};
    std::printf("screens %s and %s, %s, %d repetitions\n", ours.display().c_str(),
                theirs.display().c_str(), screen.text().c_str(), b.reps);
    std::fflush(stdout);
    for (const auto& [name, run] : measurements)
        if (only.empty() || only == name) {
            run(b);
            std::fflush(stdout);
        }
    const std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
