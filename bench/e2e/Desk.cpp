// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desk.h"

#include "Processes.h"
#include "Timing.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace screen {

using bench::pause;

// An unset or empty variable gives the default size; a malformed one ends the run instead of
// falling back to it.
ScreenSize screenFromEnvironment()
{
    ScreenSize s;
    const char* v = std::getenv("CILINDRO_BENCH_SCREEN");
    if (!v || !*v)
        return s;
    int depth = 0;
    // Catches trailing text: "1920x1080x24" converts three items and passes, "1920x1080x24x"
    // converts a fourth and is refused.
    char end = 0;
    // The framebuffer is read as 32 bits a pixel, which depth 24 gives.
    if (std::sscanf(v, "%dx%dx%d%c", &s.width, &s.height, &depth, &end) != 3 || depth != 24 ||
        s.width < 640 || s.height < 480)
        die(std::string("CILINDRO_BENCH_SCREEN is WIDTHxHEIGHTx24, at least 640x480: ") + v);
    return s;
}

Desk::Desk(const std::string& dir, const ScreenSize& screen) : dir_(dir)
{
    mkdir(dir.c_str(), 0700);
    // The order matters: the window manager needs the display name and connection made here, and
    // the screen is opened from the directory the server is given for its framebuffer.
    startServer(screen);
    startWindowManager();
    screen_.emplace(dir_, screen.width, screen.height);
}

Desk::~Desk()
{
    // Clients go before the server: our connection first, then the window manager.
    XCloseDisplay(dpy_);
    stop(wm_);
    stop(server_);
}

void Desk::startServer(const ScreenSize& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        die("pipe");
    // With -displayfd the server picks a free display number itself and writes it to descriptor 3;
    // -noreset keeps its state when the last client leaves.
    server_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen.text(), "-fbdir", dir_,
                     "-nolisten", "tcp", "-noreset"},
                    ":0", fds[1]);
    // With our copy of the write end closed, a server that dies early gives the read below end of
    // file instead of blocking it for good.
    close(fds[1]);
    char buf[16] = {};
    if (read(fds[0], buf, sizeof buf - 1) <= 0)
        die("Xvfb did not start");
    close(fds[0]);
    // "99" and a newline become ":99"; the byte read leaves spare keeps the buffer terminated.
    display_ = std::string(":").append(buf, strcspn(buf, "\n"));
    // A server that has just said it is ready may still refuse a moment.
    for (int i = 0; i < 500 && !(dpy_ = XOpenDisplay(display_.c_str())); ++i)
        pause(20);
    if (!dpy_)
        die("cannot open " + display_);
}

void Desk::startWindowManager()
{
    wm_ = spawn({"openbox"}, display_);
    // A window manager sets this property on the root window once it runs; the wait is about 5 s
    // at most.
    const Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 500 && !hasProperty(DefaultRootWindow(dpy_), check); ++i)
        pause(10);
}

Rect Desk::window(const std::string& title)
{
    Rect r;
    find(DefaultRootWindow(dpy_), title, r);
    return r;
}

Rect Desk::waitWindow(const std::string& title)
{
    for (int i = 0; i < 1000; ++i) {
        const Rect r = window(title);
        if (r.w > 0)
            return r;
        pause(10);
    }
    die("no window " + title);
}

void Desk::waitSettled(const std::string& title)
{
    waitWindow(title);
    settled();
}

void Desk::moveTo(int x, int y)
{
    XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
    XFlush(dpy_);
}

void Desk::click(int x, int y)
{
    hold(x, y);
    release();
}

void Desk::hold(int x, int y)
{
    // The motion goes first so that the press lands at x, y. CurrentTime is 0, which XTest takes
    // as no delay.
    XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XFlush(dpy_);
}

void Desk::release()
{
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
}

void Desk::key(KeySym sym)
{
    // No modifier is pressed, so a symbol that needs Shift arrives as the key's unshifted one.
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XFlush(dpy_);
}

bool Desk::hasProperty(Window w, Atom a)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // One unit is enough to tell presence: a missing property also returns Success, but with no
    // items.
    const bool ok = XGetWindowProperty(dpy_, w, a, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                       &after, &data) == Success &&
                    data;
    if (data)
        XFree(data);
    return ok && n > 0;
}

// Depth first, the first viewable match winning; it descends because window managers put client
// windows inside frames of their own.
bool Desk::find(Window w, const std::string& title, Rect& r)
{
    char* name = nullptr;
    if (XFetchName(dpy_, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable) {
            Window child;
            // The attributes' position is relative to the parent, so the corner is translated to
            // root coordinates, which the fake pointer events use.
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

} // namespace screen
