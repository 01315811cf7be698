// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the screen benchmark: the least a Qt Widgets program can do
// for what the user waits for, written as directly as we can.
//   floor_app start FILE
//                     a window that shows FILE, an image of the program's
//                     title window as it shows it
//   floor_app plot VALUE FRONT BUTTONS
//                     a maximized window that shows FRONT, an image of the
//                     program's parameter window as it shows it; a click
//                     released where it has AVANTI brings a second
//                     maximized one to the front (first time: shows it)
//                     and draws the program's next figure there, frame and
//                     rims included, at the ratio that the calibration
//                     bar's VALUE gives, under pictures of the program's
//                     buttons from BUTTONS, an image of the box round them
//                     in its plot window; a release where that has
//                     RIPRENDI brings the first back. The first figure goes
//                     straight into the window's buffer at its first paint,
//                     and the image it keeps for the next ones is made
//                     after. The second window then changes the same pixels
//                     on the screen as the program's plot window does.
//   floor_app memory VALUE FIGURES
//                     one maximized window: one image of its size, with
//                     FIGURES figures drawn over each other, under buttons
//                     of its own with the program's captions
//   floor_app calib FRONT STEPS
//                     a maximized window that shows FRONT, an image of the
//                     program's calibration window as it shows it, and at
//                     each Right key writes the pixels that the program's
//                     next step changes, from STEPS: nothing is worked out
//                     on the way to the screen
#include "PlotFloor.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const QRgb kBackground = qRgb(239, 239, 239);

// Where the program's plot window has its buttons and its parameter window
// AVANTI, at 96 dpi: the benchmark clicks both at the same places, and the
// pointer the server draws is then the same on both screens.
const QRect kRiprendi(64, 48, 113, 41), kCancella(200, 48, 113, 41), kEsci(64, 120, 113, 41),
    kAvanti(600, 304, 129, 49);

// The rectangle r of a 32-bit image written row by row from another, where
// the same pixels start at `origin`; rows past the image's end are left out.
void copyRows(QImage& to, const QRect& r, const QImage& from, QPoint origin)
{
    for (int y = r.top(); y <= std::min(r.bottom(), to.height() - 1); ++y)
        std::memcpy(to.scanLine(y) + std::size_t(r.left()) * 4,
                    from.constScanLine(y - r.top() + origin.y()) + std::size_t(origin.x()) * 4,
                    std::size_t(r.width()) * 4);
}

// A window that shows an image of its own and reacts to clicks and keys.
class Canvas : public QWidget {
public:
    std::function<void(QPoint)> released;
    std::function<void()> right;
    std::function<void(QImage&)> made; // draws on an image made at a new size
    // Draws the first figure straight into the window's buffer, and the
    // kept image after it.
    bool paintsFirst = false;
    QImage image;

    Canvas() { setAttribute(Qt::WA_OpaquePaintEvent); }

    void ensureImage()
    {
        if (image.size() != size()) {
            image = QImage(size(), QImage::Format_RGB32);
            image.fill(kBackground);
        }
    }
    // A blank image of the window's size; the old one goes first, so the
    // two are never held at once.
    void remakeImage()
    {
        image = QImage();
        ensureImage();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (paintsFirst && image.isNull() && e->rect() == rect() && paintFirst())
            return;
        if (made && image.size() != size()) {
            remakeImage();
            made(image);
        }
        // Straight into the window's buffer, as the program's window
        // writes its own; rectangle by rectangle: the region's bounds can
        // be far more.
        if (QImage* buffer = ownBuffer(); buffer && image.size() == size()) {
            for (const QRect& r : e->region())
                copyRows(*buffer, r, image, r.topLeft());
            return;
        }
        QPainter p(this);
        for (const QRect& r : e->region()) {
            if (!image.rect().contains(r))
                p.fillRect(r, QColor(kBackground));
            if (!image.isNull())
                p.drawImage(r.topLeft(), image, r);
        }
    }
    // Qt's buffer for the window where it is an image of 32 bits of the
    // window's size (X11), else null.
    QImage* ownBuffer()
    {
        QPaintDevice* device = backingStore() ? backingStore()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return nullptr;
        auto* buffer = static_cast<QImage*>(device);
        return buffer->size() == size() && buffer->depth() == 32 ? buffer : nullptr;
    }
    // The least that shows a first figure: the background and the figure
    // written into the buffer that goes to the screen, where Qt's buffer is
    // an image of the window's size (X11). The image kept for the figures
    // that follow is not on the way to the screen: it comes after.
    bool paintFirst()
    {
        QImage* buffer = ownBuffer();
        if (!buffer)
            return false;
        // The background row by row: no painter on the way.
        for (int y = 0; y < buffer->height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(buffer->scanLine(y)), buffer->width(), kBackground);
        made(*buffer);
        QTimer::singleShot(0, this, [this] {
            remakeImage();
            made(image);
        });
        return true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (released)
            released(e->position().toPoint());
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Right && right)
            right();
    }
};

// Where a figure drawn over the last changes pixels: its dots and rims, and
// the frame where the last one's dots, at the same places, covered it. As
// the program's window repaints them: the blocks of 64 pixels the dots
// fall in, the rims' discs reaching 2 pixels round, joined along each row.
QRegion figureBlocks(QSize size, const floor_plot::Tables& t, double Incr, const PlotParameters& p)
{
    constexpr int kBlock = 64;
    const floor_plot::View v = floor_plot::view(size, Incr, p);
    const int columns = (size.width() + kBlock - 1) / kBlock,
              rows = (size.height() + kBlock - 1) / kBlock;
    std::vector<char> hit(std::size_t(columns) * rows);
    for (int i = 0; i <= 80; ++i)
        for (int k = 0; k <= 120; ++k) {
            double M, N;
            v.project(p.PQ * t.c[k], p.PM * t.s[k], p.PP * t.S[i], M, N);
            if (!v.inWindow(M, N))
                continue;
            const int x = int(std::floor(v.x(M))), y = int(std::floor(v.y(N)));
            for (const int cy : {y - 2, y + 2})
                for (const int cx : {x - 2, x + 2})
                    if (cx >= 0 && cy >= 0 && cx < size.width() && cy < size.height())
                        hit[std::size_t(cy / kBlock) * columns + cx / kBlock] = 1;
        }
    QRegion region;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!hit[std::size_t(r) * columns + c]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && hit[std::size_t(r) * columns + c])
                ++c;
            region += QRect(first * kBlock, r * kBlock, (c - first) * kBlock, kBlock);
        }
    return region & QRect(QPoint(), size);
}

// An image from a file, 32 bits a pixel; null, and said, if unread.
QImage readImage(const char* file)
{
    QImage image = QImage(QString::fromLocal8Bit(file)).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        std::fprintf(stderr, "floor_app: cannot read %s\n", file);
    return image;
}

int showStart(const char* file)
{
    Canvas window;
    window.setWindowTitle(QStringLiteral("FloorStart"));
    window.image = readImage(file);
    if (window.image.isNull())
        return 2;
    window.setFixedSize(window.image.size());
    window.show();
    return QApplication::exec();
}

// The program's plot window's buttons over a figure, from an image of the
// box round them as the program shows them: pictures, which no focus or
// activation paints again.
bool readButtons(const char* file, std::function<void(QImage&)>& paste)
{
    const QRect box = kRiprendi | kCancella | kEsci;
    const QImage buttons = readImage(file);
    if (buttons.size() != box.size()) {
        std::fprintf(stderr, "floor_app: %s is not the buttons' box\n", file);
        return false;
    }
    paste = [buttons, box](QImage& image) {
        for (const QRect& r : {kRiprendi, kCancella, kEsci})
            copyRows(image, r, buttons, r.topLeft() - box.topLeft());
    };
    return true;
}

int showPlot(double incr, const char* frontFile, const char* buttonsFile)
{
    const floor_plot::Tables tables = floor_plot::tables();
    Canvas front, plot;
    front.setWindowTitle(QStringLiteral("FloorFront"));
    plot.setWindowTitle(QStringLiteral("FloorPlot"));
    front.image = readImage(frontFile);
    std::function<void(QImage&)> withButtons;
    if (front.image.isNull() || !readButtons(buttonsFile, withButtons))
        return 2;
    int colour = 0;
    // The first figure waits for the window's final size, as the
    // program's does.
    plot.made = [&](QImage& image) {
        floor_plot::activate(image, tables, incr, floor_plot::kStart, colour);
        withButtons(image);
    };
    plot.paintsFirst = true;
    // Every figure is drawn at the same places: its blocks are found once
    // for each size of the window.
    QRegion blocks;
    QSize blocksFor;
    auto avanti = [&] {
        if (!plot.isVisible())
            plot.showMaximized();
        plot.raise();
        plot.activateWindow();
        colour = colour % 7 + 1;
        if (plot.image.size() != plot.size())
            return; // drawn when painted
        plot.made(plot.image);
        if (blocksFor != plot.size()) {
            blocks = figureBlocks(plot.size(), tables, incr, floor_plot::kStart);
            blocksFor = plot.size();
        }
        plot.update(blocks);
    };
    // The pictures show the program's AVANTI and RIPRENDI: a release where
    // they are acts as the program's buttons do.
    front.released = [&](QPoint at) {
        if (kAvanti.contains(at))
            avanti();
    };
    plot.released = [&](QPoint at) {
        if (kRiprendi.contains(at)) {
            front.raise();
            front.activateWindow();
        }
    };
    front.showMaximized();
    return QApplication::exec();
}

// Buttons of its own, with the program's captions where it has them: the
// memory that the libraries need for a window with text is counted too.
int showMemory(double incr, int figures)
{
    const floor_plot::Tables tables = floor_plot::tables();
    Canvas window;
    window.setWindowTitle(QStringLiteral("FloorMemory"));
    QPushButton riprendi(QStringLiteral("RIPRENDI"), &window),
        cancella(QStringLiteral("Cancella e riprendi"), &window),
        esci(QStringLiteral("ESCI"), &window);
    riprendi.setGeometry(kRiprendi);
    cancella.setGeometry(kCancella);
    esci.setGeometry(kEsci);
    window.made = [&](QImage& image) {
        for (int k = 0; k < figures; ++k)
            floor_plot::activate(image, tables, incr, floor_plot::kStart, k % 7 + 1);
    };
    window.showMaximized();
    return QApplication::exec();
}

// A step's pixels, as the benchmark writes them: a count, then x, y and
// 0xRRGGBB for each, all 32-bit words in the machine's order.
struct Step {
    std::vector<std::array<uint32_t, 3>> pixels;
    QRegion blocks; // the 32-pixel blocks they fall in, joined along rows
};

std::vector<Step> readSteps(const char* file, QSize size)
{
    constexpr int kBlock = 32;
    std::vector<Step> steps;
    FILE* in = std::fopen(file, "rb");
    if (!in)
        return steps;
    const int columns = (size.width() + kBlock - 1) / kBlock;
    for (uint32_t n; std::fread(&n, sizeof n, 1, in) == 1;) {
        Step s;
        s.pixels.resize(n);
        if (n && std::fread(s.pixels.data(), sizeof s.pixels[0], n, in) != n)
            break;
        std::vector<char> hit(std::size_t(columns) * ((size.height() + kBlock - 1) / kBlock));
        for (const auto& [x, y, rgb] : s.pixels)
            if (x < uint32_t(size.width()) && y < uint32_t(size.height()))
                hit[std::size_t(y / kBlock) * columns + x / kBlock] = 1;
        for (std::size_t i = 0; i < hit.size();) {
            if (!hit[i]) {
                ++i;
                continue;
            }
            const std::size_t first = i;
            while (i < hit.size() && hit[i] && (i == first || i % columns))
                ++i;
            s.blocks += QRect(int(first % columns) * kBlock, int(first / columns) * kBlock,
                              int(i - first) * kBlock, kBlock);
        }
        steps.push_back(std::move(s));
    }
    std::fclose(in);
    return steps;
}

int showCalibration(const char* frontFile, const char* stepsFile)
{
    Canvas calib;
    calib.setWindowTitle(QStringLiteral("FloorCalib"));
    calib.image = readImage(frontFile);
    if (calib.image.isNull())
        return 2;
    const std::vector<Step> steps = readSteps(stepsFile, calib.image.size());
    if (steps.empty()) {
        std::fprintf(stderr, "floor_app: no steps in %s\n", stepsFile);
        return 2;
    }
    std::size_t next = 0;
    calib.right = [&] {
        if (next == steps.size())
            return;
        const Step& s = steps[next++];
        for (const auto& [x, y, rgb] : s.pixels)
            if (calib.image.rect().contains(int(x), int(y)))
                reinterpret_cast<QRgb*>(calib.image.scanLine(int(y)))[x] = 0xff000000 | rgb;
        calib.update(s.blocks);
    };
    calib.showMaximized();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    const bool start = std::strcmp(mode, "start") == 0, plot = std::strcmp(mode, "plot") == 0,
               memory = std::strcmp(mode, "memory") == 0, calib = std::strcmp(mode, "calib") == 0;
    if (argc < (plot ? 5 : memory || calib ? 4 : 3) || !(start || plot || memory || calib)) {
        std::fprintf(stderr, "usage: floor_app start FILE | plot BAR_VALUE FRONT BUTTONS | memory "
                             "BAR_VALUE FIGURES | calib FRONT STEPS\n");
        return 2;
    }
    if (start)
        return showStart(argv[2]);
    if (plot)
        return showPlot(floors::barRatio(std::atoi(argv[2])), argv[3], argv[4]);
    if (memory)
        return showMemory(floors::barRatio(std::atoi(argv[2])), std::atoi(argv[3]));
    return showCalibration(argv[2], argv[3]);
}
