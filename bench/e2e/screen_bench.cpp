// SPDX-License-Identifier: GPL-3.0-or-later
// What the user waits for, measured on the screen: the time from a click or a
// key to the last pixel of its result in the X server's framebuffer, for the
// program and for a floor program (floor_app) doing the least that Qt can do
// for the same, side by side on two private X servers with openbox. Each
// ratio is taken over a neighbouring pair of samples, program then floor.
//
//   screen_bench PROGRAM FLOOR_APP [REPETITIONS]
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

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "screen_bench: %s\n", why.c_str());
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
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An X server of our own, its framebuffer mapped, and a window manager.
class Desk {
public:
    static constexpr int kWidth = 1920, kHeight = 1080;

    explicit Desk(const std::string& dir) : dir_(dir)
    {
        mkdir(dir.c_str(), 0700);
        int fds[2];
        if (pipe(fds) != 0)
            die("pipe");
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        server_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", size, "-fbdir", dir,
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

    uint32_t pixel(int x, int y) const { return pixels_[std::size_t(y) * stride_ + x] & 0xffffff; }
    std::vector<uint32_t> frame() const
    {
        std::vector<uint32_t> f(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&f[std::size_t(y) * kWidth], pixels_ + std::size_t(y) * stride_,
                        kWidth * 4);
        for (uint32_t& p : f)
            p &= 0xffffff;
        return f;
    }
    // Waits until the screen has not changed for `quiet` ms.
    std::vector<uint32_t> settled(int quiet = 250)
    {
        std::vector<uint32_t> last = frame();
        auto since = Clock::now();
        for (auto start = Clock::now(); msSince(start) < 10000;) {
            pause(10);
            std::vector<uint32_t> now = frame();
            if (now != last) {
                last = std::move(now);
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
        while (next < c.pixels.size() &&
               s.pixel(int(c.pixels[next].first % Desk::kWidth),
                       int(c.pixels[next].first / Desk::kWidth)) == c.pixels[next].second)
            ++next;
        if (next == c.pixels.size())
            return msSince(start);
        std::this_thread::yield();
    }
    die("an action never reached its result");
}

long peakKiB(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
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
    kForm4Riprendi{960, 720, 1695, 615};

// The program up to its parameter window, calibrated one step, Ellisse chosen.
pid_t programToParameters(Desk& s, const std::string& program)
{
    const pid_t pid = spawn({program}, s.display());
    press(s, s.waitWindow("Form1"), kForm1Avanti);
    s.waitWindow("Form2");
    s.settled();
    s.key(XK_Right);
    s.settled();
    press(s, s.window("Form2"), kForm2Ok);
    s.waitWindow("Form3");
    s.settled();
    press(s, s.window("Form3"), kForm3Ellisse);
    s.settled();
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        die("usage: screen_bench PROGRAM FLOOR_APP [REPETITIONS [MEASUREMENT]]");
    const std::string program = argv[1], floorApp = argv[2];
    const int reps = argc > 3 ? std::max(2, std::atoi(argv[3])) : 20;
    // One measurement alone (start, first, again, calibration), or all.
    const std::string only = argc > 4 ? argv[4] : "";
    auto wanted = [&](const char* name) { return only.empty() || only == name; };
    char dirTemplate[] = "/tmp/screen-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    Desk ours(dir + "/program"), theirs(dir + "/floor");
    std::printf("screens %s and %s, %dx%d, %d repetitions\n", ours.display().c_str(),
                theirs.display().c_str(), Desk::kWidth, Desk::kHeight, reps);

    // --- start to the title window painted -----------------------------------
    if (wanted("start")) {
        const auto empty = ours.settled(), emptyFloor = theirs.settled();
        auto run = [&](Desk& s, const std::vector<std::string>& cmd, const Change* c) {
            pid_t pid = -1;
            double ms = 0;
            if (c)
                ms = timed(s, *c, [&] { pid = spawn(cmd, s.display()); });
            else
                pid = spawn(cmd, s.display());
            const auto after = s.settled();
            stop(pid);
            s.settled();
            return std::make_pair(ms, after);
        };
        const Change c1 = learn(empty, run(ours, {program}, nullptr).second);
        const Change c2 = learn(emptyFloor, run(theirs, {floorApp, "start"}, nullptr).second);
        Series start;
        for (int r = 0; r < reps; ++r) {
            const double p = run(ours, {program}, &c1).first;
            const double f = run(theirs, {floorApp, "start"}, &c2).first;
            start.add(p, f);
        }
        report("start -> Form1 painted", start);
    }

    // --- the first AVANTI: Form4 shown and maximized for the first time ------
    Change firstOurs, firstFloor;
    if (wanted("first")) {
        Series first;
        for (int r = 0; r <= reps; ++r) {
            const pid_t p = programToParameters(ours, program);
            const auto before = ours.settled();
            const Desk::Rect form3 = ours.window("Form3");
            auto avanti = [&] { press(ours, form3, kForm3Avanti); };
            double pm = 0;
            if (r == 0)
                avanti();
            else
                pm = timed(ours, firstOurs, avanti);
            const auto after = ours.settled();
            if (r == 0)
                firstOurs = learn(before, after);
            stop(p);

            const pid_t f = spawn({floorApp, "plot"}, theirs.display());
            const Desk::Rect front = theirs.waitWindow("FloorFront");
            const auto fbefore = theirs.settled();
            auto click = [&] { theirs.click(front.x + 200, front.y + 200); };
            double fm = 0;
            if (r == 0)
                click();
            else
                fm = timed(theirs, firstFloor, click);
            const auto fafter = theirs.settled();
            if (r == 0)
                firstFloor = learn(fbefore, fafter);
            stop(f);
            if (r > 0)
                first.add(pm, fm);
            ours.settled();
            theirs.settled();
        }
        report("first AVANTI -> figure on screen", first);
    }

    // --- AVANTI with Form4 open: RIPRENDI, then AVANTI; ten figures' memory --
    if (wanted("again")) {
        // Learned on one run, timed on a second that repeats it exactly.
        std::vector<Change> learnedOurs, learnedFloor;
        Series again;
        long programPeak = 0, floorPeak = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const pid_t p = programToParameters(ours, program);
            press(ours, ours.window("Form3"), kForm3Avanti);
            ours.waitWindow("Form4");
            ours.settled();
            const pid_t f = spawn({floorApp, "plot"}, theirs.display());
            const Desk::Rect front = theirs.waitWindow("FloorFront");
            theirs.settled();
            theirs.click(front.x + 200, front.y + 200);
            theirs.waitWindow("FloorPlot");
            theirs.settled();
            for (int r = 0; r < reps; ++r) {
                press(ours, ours.window("Form4"), kForm4Riprendi);
                ours.settled();
                const auto before = ours.settled();
                const Desk::Rect form3 = ours.window("Form3");
                auto avanti = [&] { press(ours, form3, kForm3Avanti); };
                const Desk::Rect plotWindow = theirs.window("FloorPlot");
                theirs.click(plotWindow.x + 200, plotWindow.y + 200);
                theirs.settled();
                const auto fbefore = theirs.settled();
                auto click = [&] { theirs.click(front.x + 200, front.y + 200); };
                if (pass == 0) {
                    avanti();
                    learnedOurs.push_back(learn(before, ours.settled()));
                    click();
                    learnedFloor.push_back(learn(fbefore, theirs.settled()));
                } else {
                    const double pm = timed(ours, learnedOurs[std::size_t(r)], avanti);
                    ours.settled();
                    const double fm = timed(theirs, learnedFloor[std::size_t(r)], click);
                    theirs.settled();
                    again.add(pm, fm);
                }
                if (r == std::min(9, reps - 1)) { // after ten figures
                    programPeak = peakKiB(p);
                    floorPeak = peakKiB(f);
                }
            }
            stop(p);
            stop(f);
            ours.settled();
            theirs.settled();
        }
        report("AVANTI (Form4 open) -> figure on screen", again);
        Series memory;
        memory.add(programPeak / 1024.0, floorPeak / 1024.0);
        report("peak memory after ten figures", memory, "MB");
    }

    // --- one calibration step: Right -> the new figure ---------------------
    // Against two floors: the dots alone, and the dots with the scroll bar
    // and the text field that show the new value, as the program's do.
    if (wanted("calibration")) {
        Desk same(dir + "/floor-controls");
        std::vector<Change> learnedOurs, learnedFloor, learnedSame;
        Series step, stepSame;
        for (int pass = 0; pass < 2; ++pass) {
            const pid_t p = spawn({program}, ours.display());
            press(ours, ours.waitWindow("Form1"), kForm1Avanti);
            ours.waitWindow("Form2");
            ours.settled();
            const pid_t f = spawn({floorApp, "calib"}, theirs.display());
            theirs.waitWindow("FloorCalib");
            theirs.settled();
            const pid_t g = spawn({floorApp, "calib", "controls"}, same.display());
            same.waitWindow("FloorCalib");
            same.settled();
            for (int r = 0; r < reps; ++r) {
                const auto before = ours.settled();
                const auto fbefore = theirs.settled();
                const auto gbefore = same.settled();
                auto right = [&] { ours.key(XK_Right); };
                auto floorRight = [&] { theirs.key(XK_Right); };
                auto sameRight = [&] { same.key(XK_Right); };
                if (pass == 0) {
                    right();
                    learnedOurs.push_back(learn(before, ours.settled()));
                    floorRight();
                    learnedFloor.push_back(learn(fbefore, theirs.settled()));
                    sameRight();
                    learnedSame.push_back(learn(gbefore, same.settled()));
                } else {
                    const double pm = timed(ours, learnedOurs[std::size_t(r)], right);
                    ours.settled();
                    const double fm = timed(theirs, learnedFloor[std::size_t(r)], floorRight);
                    theirs.settled();
                    const double gm = timed(same, learnedSame[std::size_t(r)], sameRight);
                    step.add(pm, fm);
                    stepSame.add(pm, gm);
                }
            }
            stop(p);
            stop(f);
            stop(g);
            ours.settled();
            theirs.settled();
            same.settled();
        }
        report("calibration step -> new pixels", step);
        report("  the floor with scroll bar and field", stepSame);
    }
    std::string cleanup = "rm -rf '" + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
