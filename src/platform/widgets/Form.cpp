// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "DrawingView.h"
#include "FocusFrame.h"
#include "Runtime.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace forms {

// ---- the top-level window ------------------------------------------------

// The window system's side of a window: its events, told to the window, and
// its paint, copied from the kept drawing.
class FormWidget : public QWidget {
public:
    struct Events {
        Handler activated; // the window system made it the active window
        Handler changed;   // shown, resized, maximized or painted
        Handler resized;
        Handler closed; // through the title bar
    };
    FormWidget(const std::unique_ptr<Surface>& drawing, Events events)
        : drawing_(drawing), events_(std::move(events))
    {
        // The paint covers its whole region itself: no background under it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Painted at the size it has now.
    bool painted() const { return paintedSize_ == size(); }
    void repaintWhole()
    {
        paintedSize_ = QSize();
        update();
    }

    // Covered whole: its buffer, a screenful, is given back, and nothing is
    // painted until the window system shows it again. Then Qt sizes the
    // buffer anew and paints the window whole. Only on X11, where Qt keeps
    // a buffer per window for as long as the window exists.
    void release()
    {
        QWindow* window = windowHandle();
        if (released_ || !window || !backingStore() || QGuiApplication::platformName() != u"xcb")
            return;
        released_ = true;
        window->installEventFilter(this);
        // Before the window learns it is no longer active: that repaints.
        setUpdatesEnabled(false);
        paintedSize_ = QSize();
        // Later: giving it back waits for the X server, and the window in
        // front is to be drawn first.
        QTimer::singleShot(kReleaseMs, this, [this] {
            if (QBackingStore* store = backingStore(); released_ && store)
                store->resize(QSize(1, 1));
        });
    }
    void restore()
    {
        if (!released_)
            return;
        released_ = false;
        windowHandle()->removeEventFilter(this);
        setUpdatesEnabled(true); // repaints it whole
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && windowHandle()->isExposed())
            restore();
        return QWidget::eventFilter(watched, e);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            events_.activated();
        else if (e->type() == QEvent::WindowStateChange || e->type() == QEvent::Show)
            events_.changed();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        const QImage& image = drawing_->image();
        const qreal dpr = drawing_->devicePixelRatio();
        QPainter p(this);
        QImage* buffer = ownBuffer(p, dpr);
        // Rectangle by rectangle: two axes across the window and a figure
        // are far less than the rectangle round them.
        const QRectF imageRect(QPointF(0, 0), QSizeF(image.size()) / dpr);
        for (const QRect& r : e->region()) {
            // One rectangle clipped alone is copied straight; a clip of many
            // goes pixel by pixel.
            p.setClipRect(r);
            if (!imageRect.contains(r))
                p.fillRect(r, QColor::fromRgb(drawing_->background()));
            if (image.isNull())
                continue;
            if (image.format() != QImage::Format_Indexed8) {
                p.drawImage(r.topLeft(), image,
                            QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
                continue;
            }
            // Indexed pixels, a strip of rows at a time: never a second
            // screenful, even when the whole window is painted.
            const int x0 = std::max(0, int(std::floor(r.left() * dpr))),
                      x1 = std::min(image.width(), int(std::ceil((r.right() + 1) * dpr))),
                      y0 = std::max(0, int(std::floor(r.top() * dpr))),
                      y1 = std::min(image.height(), int(std::ceil((r.bottom() + 1) * dpr)));
            if (x0 >= x1 || y0 >= y1)
                continue;
            if (buffer && x1 <= buffer->width() && y1 <= buffer->height()) {
                drawing_->convertRowsInPlace(*buffer, x0, x1, y0, y1);
                continue;
            }
            for (int y = y0; y < y1; y += kStripRows) {
                const int rows = std::min(kStripRows, y1 - y);
                drawing_->convertRows(strip_, x0, x1, y, y + rows);
                p.drawImage(QRectF(x0 / dpr, y / dpr, (x1 - x0) / dpr, rows / dpr), strip_,
                            QRectF(0, 0, x1 - x0, rows));
            }
        }
        if (e->rect().contains(rect()))
            paintedSize_ = size();
        events_.changed();
    }
    // The window's own buffer where this painter writes into it, an image of
    // 32 bits a pixel: the drawing goes there straight, without a strip to
    // copy. Not so for a grab or a render elsewhere, nor at a fractional
    // ratio, where a rectangle's pixels would reach past its edge.
    QImage* ownBuffer(QPainter& p, qreal dpr)
    {
        QBackingStore* store = backingStore();
        if (!isWindow() || !store || dpr != std::floor(dpr) || !p.paintEngine() ||
            p.paintEngine()->paintDevice() != store->paintDevice() ||
            store->paintDevice()->devType() != QInternal::Image)
            return nullptr;
        auto* buffer = static_cast<QImage*>(store->paintDevice());
        const bool wide = buffer->format() == QImage::Format_RGB32 ||
                          buffer->format() == QImage::Format_ARGB32_Premultiplied;
        return wide ? buffer : nullptr;
    }
    void resizeEvent(QResizeEvent*) override
    {
        events_.resized();
        paintedSize_ = QSize();
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->accept();
        events_.closed();
    }

private:
    const std::unique_ptr<Surface>& drawing_;
    Events events_;
    QSize paintedSize_;
    bool released_ = false;
    static constexpr int kReleaseMs = 300;
    // The drawing's rows in 32 bits, on their way to the buffer.
    QImage strip_;
    static constexpr int kStripRows = 64;
};

Frame::Frame(Form& form, QWidget* parent, QString name, const QString& caption,
             const TwipsRect& place, double dpi)
    : Frame(form, parent, std::move(name), new QGroupBox(caption), place, dpi)
{
}

Frame::Frame(Form& form, QWidget* parent, QString name, QGroupBox* box, const TwipsRect& place,
             double dpi)
    : Control(std::move(name), -1), Container(form, box)
{
    box->setAccessibleName(box->title().simplified());
    attach(box, parent, place, dpi);
}

template <class T> T& Container::keep(std::unique_ptr<T> control)
{
    T& kept = *control;
    form_.registerControl(std::move(control));
    return kept;
}

CommandButton& Container::addCommandButton(CommandButtonFields f)
{
    return keep(std::make_unique<CommandButton>(form_.rt_, widget_, std::move(f.name), f.caption,
                                                f.place, f.tabIndex, form_.dpi()));
}

Label& Container::addLabel(LabelFields f)
{
    if (f.font.family().isEmpty())
        f.font = QApplication::font();
    return keep(std::make_unique<Label>(widget_, std::move(f.name), f.caption, f.place, f.font,
                                        form_.dpi()));
}

TextBox& Container::addTextBox(TextBoxFields f)
{
    return keep(std::make_unique<TextBox>(widget_, std::move(f.name), f.text, f.place, f.tabIndex,
                                          form_.dpi()));
}

OptionButton& Container::addOptionButton(OptionButtonFields f)
{
    return keep(std::make_unique<OptionButton>(form_.rt_, widget_, std::move(f.name), f.caption,
                                               f.place, f.tabIndex, form_.dpi()));
}

HScrollBar& Container::addHScrollBar(HScrollBarFields f)
{
    return keep(std::make_unique<HScrollBar>(form_.rt_, widget_, std::move(f.name), f.place, f.min,
                                             f.max, f.value, f.smallChange, f.largeChange,
                                             f.tabIndex, form_.dpi()));
}

Frame& Container::addFrame(FrameFields f)
{
    return keep(std::make_unique<Frame>(form_, widget_, std::move(f.name), f.caption, f.place,
                                        form_.dpi()));
}

DocumentArea& Container::addDocumentArea(DocumentAreaFields f)
{
    return keep(std::make_unique<DocumentArea>(widget_, std::move(f.name), std::move(f.document),
                                               f.place, f.tabIndex, f.border, f.background,
                                               form_.dpi()));
}

// ---- the window ------------------------------------------------------------

Form::Form(Runtime& runtime, const QString& caption, int clientWidthTwips, int clientHeightTwips,
           WindowState state)
    : Container(*this, nullptr), rt_(runtime), state_(state),
      dpi_(fittingDpi(clientWidthTwips, clientHeightTwips)),
      designTwips_(clientWidthTwips, clientHeightTwips),
      activation_([this] { return ready() && fitsFrame(); }, [this] { rt_.dispatch(Activate); })
{
    FormWidget::Events events;
    events.activated = [this] { windowActivated(false); };
    events.changed = [this] { activation_.checkSoon(); };
    events.resized = [this] { surfaceResized(); };
    events.closed = [this] {
        // Closing a window through its title bar ends the program like ESCI.
        if (!rt_.Ended())
            rt_.End();
    };
    widget_ = std::make_unique<FormWidget>(surface_, std::move(events));
    Container::widget_ = widget_.get();
    widget_->setWindowTitle(caption);
    widget_->setAccessibleName(caption);
    designSize_ =
        QSize(twipsToPixels(clientWidthTwips, dpi()), twipsToPixels(clientHeightTwips, dpi()));
    widget_->resize(designSize_);
    surface_ = std::make_unique<Surface>(designSize_, 1.0,
                                         widget_->palette().color(QPalette::Window).rgb(), dpi());
    rt_.add(this);
}

Form::~Form()
{
    rt_.remove(this);
    controls_.clear();
}

QString Form::Caption() const
{
    return widget_->windowTitle();
}
QWidget* Form::widget() const
{
    return widget_.get();
}
double Form::dpi() const
{
    return dpi_;
}
QSize Form::screenPixels() const
{
    const QScreen* screen = widget_->screen();
    return screen ? screen->size() : QSize();
}
QSizeF Form::screenMillimetres() const
{
    const QScreen* screen = widget_->screen();
    return screen ? screen->physicalSize() : QSizeF();
}
Canvas& Form::surface()
{
    return *surface_;
}
const Surface& Form::drawing() const
{
    return *surface_;
}

void Form::setDescription(const QString& text)
{
    purpose_ = text;
    widget_->setAccessibleDescription((purpose_ + u' ' + drawing_).trimmed());
}

void Form::setSurfaceDescription(const QString& text)
{
    drawing_ = text;
    setDescription(purpose_);
}

void Form::setDrawingDescription(const QString& name, const QString& description)
{
    if (!drawingView_)
        drawingView_ = new widgets::DrawingView(widget_.get());
    drawingView_->setAccessibleName(name);
    drawingView_->setAccessibleDescription(description);
}

void Form::registerControl(std::unique_ptr<Control> control)
{
    controls_.push_back(std::move(control));
}

void Form::applyTabOrder()
{
    std::vector<Control*> order;
    for (const auto& c : controls_)
        if (c->TabIndex() >= 0 && c->widget()->focusPolicy() != Qt::NoFocus)
            order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        return a->TabIndex() < b->TabIndex();
    });
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
    if (!order.empty())
        order.front()->widget()->setFocus();
}

void Form::Show()
{
    if (rt_.Ended())
        return;
    widget_->restore();
    if (!shown_) {
        shown_ = true;
        applyTabOrder();
        const qreal dpr = widget_->devicePixelRatioF();
        if (dpr != surface_->devicePixelRatio())
            surface_ =
                std::make_unique<Surface>(widget_->size(), dpr, surface_->background(), dpi());
        if (state_ == WindowState::Maximized)
            widget_->showMaximized();
        else
            widget_->show();
    } else if (widget_->isMinimized()) {
        if (state_ == WindowState::Maximized)
            widget_->showMaximized();
        else
            widget_->showNormal();
    }
    if (QGuiApplication::platformName() != u"offscreen") // it has no stacking order
        widget_->raise();
    widget_->activateWindow();
    // The program makes it its active window now: the activation need not
    // wait for the window manager to say so as well.
    windowActivated(true);
}

void Form::windowActivated(bool byShow)
{
    widgets::setCoveredWhole(widget_.get(), false);
    if (rt_.Ended() || !rt_.becameActive(this, byShow))
        return;
    activation_.begin();
}

bool Form::ready() const
{
    const QWindow* handle = widget_->windowHandle();
    if (!widget_->isVisible() || !handle || !handle->isExposed() || !widget_->painted())
        return false;
    // A window manager maximizes a new window after it is shown: until it
    // has, the window still has its design size.
    return state_ != WindowState::Maximized ||
           (widget_->isMaximized() && (widget_->size() != designSize_ || laidOutMaximized_));
}

// The window manager's frame is known only once the window is on the screen.
// Where it leaves the design too little room, the window is laid out again
// at the resolution at which window and frame fit the screen's free area
// (a maximized window: the client area it was given), and a window placed
// across the area's edge is moved inside it. Only before the first
// activation: nothing is drawn yet, and later the user may have placed it so.
bool Form::fitsFrame()
{
    if (frameFitted_ || activations() > 0)
        return true;
    const QWindow* handle = widget_->windowHandle();
    const QRect area = handle->screen()->availableGeometry();
    const QMargins frame = handle->frameMargins();
    const QSize room =
        state_ == WindowState::Maximized ? widget_->size() : area.size().shrunkBy(frame);
    if (designSize_.width() > room.width() || designSize_.height() > room.height()) {
        const double dpi =
            fittingDpi(designTwips_.width(), designTwips_.height(), room.width(), room.height());
        if (dpi < dpi_) {
            laidOutMaximized_ = state_ == WindowState::Maximized;
            layOut(dpi);
            return false; // ready again once painted so
        }
    }
    frameFitted_ = true;
    // A Wayland client has no say in where its windows are.
    if (state_ == WindowState::Normal && !QGuiApplication::platformName().startsWith(u"wayland")) {
        const QRect outer = handle->frameGeometry();
        const QPoint inside(
            std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
        if (inside != outer.topLeft())
            widget_->move(inside); // a window's position is its frame's
    }
    return true;
}

void Form::layOut(double dpi)
{
    dpi_ = dpi;
    designSize_ =
        QSize(twipsToPixels(designTwips_.width(), dpi), twipsToPixels(designTwips_.height(), dpi));
    for (const auto& c : controls_)
        c->layOut(dpi);
    surface_->setResolution(dpi, dpi);
    // A maximized window keeps the size the window manager gave it.
    if (!widget_->isMaximized())
        widget_->resize(designSize_);
    widget_->repaintWhole();
}

void Form::deactivated(bool covered)
{
    widgets::setCoveredWhole(widget_.get(), covered);
    // With AutoRedraw off the drawing is on the screen only, and the window
    // that comes to the front covers it: its memory is given back.
    if (!autoRedraw_)
        surface_->discard();
    // A window that keeps its drawing keeps its buffer too, to come back at
    // once: painted anew, the plot's screenful took 17 ms instead of 4.
    if (covered && !autoRedraw_)
        widget_->release();
}

bool Form::coversScreen() const
{
    return state_ == WindowState::Maximized;
}

void Form::repaintSurface()
{
    // Only what was drawn since the last time.
    const QRegion drawn = surface_->takeDrawn();
    if (!drawn.isEmpty())
        widget_->update(drawn);
}

void Form::surfaceResized()
{
    surface_->resize(widget_->size(), autoRedraw_);
    if (drawingView_)
        drawingView_->setGeometry(widget_->rect());
}
} // namespace forms
