// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the screen benchmark: the least a Qt Widgets program can do
// for what the user waits for, written as directly as we can.
//   floor_app start   a window of the title window's size, painted
//   floor_app plot VALUE [FRONT]
//                     a maximized window whose button, where the program's
//                     parameter window has AVANTI, brings a second
//                     maximized one to the front (first time: shows it) and
//                     draws the program's next figure there, frame and rims
//                     included, at the ratio that the calibration bar's
//                     VALUE gives; the second one's button, where the
//                     program has RIPRENDI, brings the first back. Buttons,
//                     as the user clicks a button in the program: they act
//                     on release. The first figure goes straight into the
//                     window's buffer at its first paint, and the image it
//                     keeps for the next ones is made after. With FRONT,
//                     an image of the program's parameter window as it
//                     shows it, the first window shows that image, and a
//                     click released where AVANTI is acts as the button:
//                     the second window then changes the same pixels on
//                     the screen as the program's plot window does.
//   floor_app memory VALUE
//                     one maximized window: one image of its size, with the
//                     figure, and a button
//   floor_app calib   a maximized window that draws 3,600 new dots per Right key
//   floor_app calib controls
//                     the same, with what the program's calibration window
//                     also shows at each key: the key moves a scroll bar,
//                     whose new value is written into a text field
#include "PlotFloor.h"

#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const QRgb kBackground = qRgb(239, 239, 239);

// Where the program's plot window has RIPRENDI and its parameter window
// AVANTI, at 96 dpi: the benchmark clicks both at the same places, and the
// pointer the server draws is then the same on both screens.
const QRect kRiprendi(64, 48, 113, 41), kAvanti(600, 304, 129, 49);

// A window that shows an image of its own and reacts to clicks and keys.
class Canvas : public QWidget {
public:
    std::function<void(QPoint)> released;
    std::function<void()> right;
    std::function<void()> resized;     // draws again at the new size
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
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::memcpy(buffer->scanLine(y) + std::size_t(r.left()) * 4,
                                image.constScanLine(y) + std::size_t(r.left()) * 4,
                                std::size_t(r.width()) * 4);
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
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(kBackground));
        }
        QImage* buffer = ownBuffer();
        if (!buffer)
            return false;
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
    void resizeEvent(QResizeEvent*) override
    {
        if (resized)
            resized();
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

// 3,600 dots of an ellipse whose height shrinks at each step.
QRect drawEllipse(QImage& image, int step)
{
    const int w = image.width(), h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const double rx = 0.248 * w, ry = 0.48 * h / (1 + 0.04 * step);
    for (int k = 0; k < 3600; ++k) {
        const double a = k * M_PI / 1800;
        const int x = int(0.637 * w + rx * std::cos(a)), y = int(h / 2.0 + ry * std::sin(a));
        if (x >= 0 && x < w && y >= 0 && y < h)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = qRgb(128, 0, 0);
    }
    return QRect(int(0.637 * w - rx) - 1, int(h / 2.0 - ry) - 1, int(2 * rx) + 3, int(2 * ry) + 3);
}

int showStart()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("FloorStart"));
    window.resize(778, 571);
    QLabel label(QStringLiteral("CILINDRO IN ASSONOMETRIA"), &window);
    label.move(100, 100);
    window.show();
    return QApplication::exec();
}

int showPlot(double incr, const char* frontFile)
{
    const floor_plot::Tables tables = floor_plot::tables();
    Canvas front, plot;
    front.setWindowTitle(QStringLiteral("FloorFront"));
    plot.setWindowTitle(QStringLiteral("FloorPlot"));
    QPushButton go(QStringLiteral("AVANTI"), &front), back(QStringLiteral("RIPRENDI"), &plot);
    go.setGeometry(kAvanti);
    back.setGeometry(kRiprendi);
    int colour = 0;
    // The first figure waits for the window's final size, as the
    // program's does.
    plot.made = [&](QImage& image) {
        floor_plot::activate(image, tables, incr, floor_plot::kStart, colour);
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
        floor_plot::activate(plot.image, tables, incr, floor_plot::kStart, colour);
        if (blocksFor != plot.size()) {
            blocks = figureBlocks(plot.size(), tables, incr, floor_plot::kStart);
            blocksFor = plot.size();
        }
        plot.update(blocks);
    };
    if (frontFile) {
        front.image =
            QImage(QString::fromLocal8Bit(frontFile)).convertToFormat(QImage::Format_RGB32);
        if (front.image.isNull()) {
            std::fprintf(stderr, "floor_app: cannot read %s\n", frontFile);
            return 2;
        }
        // The image shows the program's AVANTI: no button of ours over it.
        go.hide();
        front.released = [&](QPoint at) {
            if (kAvanti.contains(at))
                avanti();
        };
    } else {
        QObject::connect(&go, &QPushButton::clicked, avanti);
    }
    QObject::connect(&back, &QPushButton::clicked, [&] {
        front.raise();
        front.activateWindow();
    });
    front.showMaximized();
    return QApplication::exec();
}

int showMemory(double incr)
{
    const floor_plot::Tables tables = floor_plot::tables();
    Canvas window;
    window.setWindowTitle(QStringLiteral("FloorMemory"));
    QPushButton button(QStringLiteral("RIPRENDI"), &window);
    button.setGeometry(kRiprendi);
    window.made = [&](QImage& image) {
        floor_plot::activate(image, tables, incr, floor_plot::kStart, 1);
    };
    window.showMaximized();
    return QApplication::exec();
}

// Where the program has its scroll bar and its text field: the key moves
// the bar, and its new value goes into the field before the dots.
void addControls(Canvas& calib)
{
    auto* bar = new QScrollBar(Qt::Horizontal, &calib);
    bar->setGeometry(32, 72, 393, 17);
    bar->setRange(1, 30);
    bar->setPageStep(1);
    bar->setInvertedControls(false); // Right moves it right
    auto* field = new QLineEdit(&calib);
    field->setGeometry(24, 192, 49, 25);
    QObject::connect(bar, &QScrollBar::valueChanged, [&calib, field](int value) {
        field->setText(QString::number(floors::barRatio(value), 'g', 3));
        calib.right();
    });
    bar->setFocusPolicy(Qt::StrongFocus); // the key goes to it, as in the program
    bar->setFocus();
}

int showCalibration(bool controls)
{
    if (controls) // the program's font for its controls
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    Canvas calib;
    calib.setWindowTitle(QStringLiteral("FloorCalib"));
    int step = 0;
    calib.right = [&] {
        calib.ensureImage();
        calib.update(drawEllipse(calib.image, ++step));
    };
    // The first figure comes with the window at its final size, as the
    // program's does: the first key finds the image made.
    calib.resized = [&] {
        calib.remakeImage();
        drawEllipse(calib.image, step);
        calib.update();
    };
    if (controls)
        addControls(calib);
    calib.showMaximized();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const char* mode = argc > 1 ? argv[1] : "start";
    if (std::strcmp(mode, "start") == 0)
        return showStart();
    const bool plot = std::strcmp(mode, "plot") == 0, memory = std::strcmp(mode, "memory") == 0;
    if ((plot || memory) && argc < 3) {
        std::fprintf(stderr, "usage: floor_app %s BAR_VALUE\n", mode);
        return 2;
    }
    if (plot)
        return showPlot(floors::barRatio(std::atoi(argv[2])), argc > 3 ? argv[3] : nullptr);
    if (memory)
        return showMemory(floors::barRatio(std::atoi(argv[2])));
    return showCalibration(argc > 2 && std::strcmp(argv[2], "controls") == 0);
}
