// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the screen benchmark: the least a Qt Widgets program can do
// for what the user waits for, written as directly as we can.
//   floor_app start   a window of the title window's size, painted
//   floor_app plot    a window whose button brings a second maximized one
//                     to the front (first time: shows it) and draws about
//                     10,000 new dots in the next colour; the second one's
//                     button brings the first back. Buttons, as the user
//                     clicks a button in the program: they act on release.
//   floor_app calib   a maximized window that draws 3,600 new dots per Right key
//   floor_app calib controls
//                     the same, with what the program's calibration window
//                     also shows at each key: the key moves a scroll bar,
//                     whose new value is written into a text field
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

const QRgb kPalette[8] = {qRgb(0, 0, 0),     qRgb(0, 0, 128),    qRgb(0, 128, 0),
                          qRgb(0, 128, 128), qRgb(128, 0, 0),    qRgb(128, 0, 128),
                          qRgb(128, 128, 0), qRgb(192, 192, 192)};

// A window that shows an image of its own and reacts to clicks and keys.
class Canvas : public QWidget {
public:
    std::function<void()> clicked;
    std::function<void()> right;
    std::function<void()> resized; // draws again at the new size
    QImage image;

    Canvas() { setAttribute(Qt::WA_OpaquePaintEvent); }

    void ensureImage()
    {
        if (image.size() != size()) {
            image = QImage(size(), QImage::Format_RGB32);
            image.fill(qRgb(239, 239, 239));
        }
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        if (image.isNull())
            p.fillRect(e->rect(), QColor(239, 239, 239));
        else
            p.drawImage(e->rect().topLeft(), image, e->rect());
    }
    void mousePressEvent(QMouseEvent*) override
    {
        if (clicked)
            clicked();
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

// About 10,000 dots of a cylinder-like cloud, straight into the pixels.
QRect drawCloud(QImage& image, QRgb colour)
{
    const int w = image.width(), h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int i = 0; i <= 80; ++i)
        for (int j = 0; j <= 360; j += 3) {
            const double a = j * M_PI / 180;
            const int x = int(w * 0.55 - 0.15 * w * std::cos(a) + 0.08 * w * std::sin(a));
            const int y = int(h * 0.6 + 0.1 * h * std::cos(a) + 0.05 * h * std::sin(a) - 2.5 * i);
            if (x < 0 || x >= w || y < 0 || y >= h)
                continue;
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour | 0xff000000u;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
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

} // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const char* mode = argc > 1 ? argv[1] : "start";

    if (std::strcmp(mode, "start") == 0) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("FloorStart"));
        window.resize(778, 571);
        QLabel label(QStringLiteral("CILINDRO IN ASSONOMETRIA"), &window);
        label.move(100, 100);
        window.show();
        return app.exec();
    }

    if (std::strcmp(mode, "plot") == 0) {
        Canvas front, plot;
        front.setWindowTitle(QStringLiteral("FloorFront"));
        plot.setWindowTitle(QStringLiteral("FloorPlot"));
        // Under the benchmark's click at (200, 200).
        QPushButton go(QStringLiteral("AVANTI"), &front), back(QStringLiteral("RIPRENDI"), &plot);
        go.setGeometry(150, 150, 200, 100);
        back.setGeometry(150, 150, 200, 100);
        int colour = 0;
        QObject::connect(&go, &QPushButton::clicked, [&] {
            const bool first = !plot.isVisible();
            if (first)
                plot.showMaximized();
            plot.raise();
            plot.activateWindow();
            plot.ensureImage();
            colour = colour % 7 + 1;
            plot.update(drawCloud(plot.image, kPalette[colour]));
        });
        QObject::connect(&back, &QPushButton::clicked, [&] {
            front.raise();
            front.activateWindow();
        });
        plot.resized = [&] {
            if (plot.image.isNull())
                return; // nothing drawn yet
            plot.image = QImage();
            plot.ensureImage();
            drawCloud(plot.image, kPalette[colour]);
            plot.update();
        };
        front.showMaximized();
        return app.exec();
    }

    const bool controls = argc > 2 && std::strcmp(argv[2], "controls") == 0;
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
        calib.image = QImage();
        calib.ensureImage();
        drawEllipse(calib.image, step);
        calib.update();
    };
    if (controls) {
        // Where the program has its scroll bar and its text field.
        auto* bar = new QScrollBar(Qt::Horizontal, &calib);
        bar->setGeometry(32, 72, 393, 17);
        bar->setRange(1, 30);
        bar->setPageStep(1);
        bar->setInvertedControls(false); // Right moves it right
        auto* field = new QLineEdit(&calib);
        field->setGeometry(24, 192, 49, 25);
        QObject::connect(bar, &QScrollBar::valueChanged, [&calib, field](int value) {
            field->setText(QString::number(0.51 + 0.02 * value, 'g', 3));
            calib.right();
        });
        bar->setFocusPolicy(Qt::StrongFocus); // the key goes to it, as in the program
        bar->setFocus();
    }
    calib.showMaximized();
    return app.exec();
}
