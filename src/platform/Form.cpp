/*
 * Joins a window, its controls and the surface it is drawn from. Containers build controls on
 * their own widget and hand them to the form, which owns them all, those inside frames included.
 * The window widget passes Qt's events on: painting copies from the surface, resizing resizes it,
 * closing ends the program. An activation passes from windowActivated through a timer to
 * tryActivate, which dispatches it once the window is ready or the waits are used up. Controls
 * belong in place before the first Show, which sets the tab order.
 */
#include "Form.h"

#include "Runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace forms {

namespace {

double screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

// ---- the top-level window ------------------------------------------------

class FormWidget : public QWidget {
public:
    explicit FormWidget(Form& form) : form_(form)
    {
        settle_.setSingleShot(true);
        settle_.setInterval(kSettleMs);
        QObject::connect(&settle_, &QTimer::timeout, this, [this] { form_.tryActivate(); });
    }

    // Activation waits until the window has kept its size for a moment, so
    // that a window manager's asynchronous maximize has arrived.
    void scheduleActivate(bool restart)
    {
        // A new activation gets the full number of waits; a retry from tryActivate keeps counting,
        // or the limit would never be reached.
        if (restart)
            waited_ = 0;
        settle_.start();
    }
    // Counts as it answers, so ask once for each retry. The fifteenth call says no: with no resize
    // between, a window that never gets ready is activated after about 15 x 40 = 600 ms.
    bool mayWaitLonger() { return ++waited_ < kMaxWaits; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            form_.windowActivated();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        // The target is in logical pixels, the source in the image's device pixels. At ratio 2, a
        // rectangle at (10, 20) of 30 x 40 is read from (20, 40), 60 x 80.
        p.drawImage(e->rect().topLeft(), form_.surface_->image(),
                    QRectF(QPointF(e->rect().topLeft()) * form_.surface_->devicePixelRatio(),
                           QSizeF(e->rect().size()) * form_.surface_->devicePixelRatio()));
    }
    void resizeEvent(QResizeEvent*) override
    {
        form_.surfaceResized();
        // Starting a running timer begins its interval again, so activation waits for the last of
        // a series of resizes.
        if (form_.pending_)
            settle_.start();
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Closing a window through its title bar ends the program like ESCI.
        e->accept();
        if (!form_.rt_.Ended())
            form_.rt_.End();
    }

private:
    static constexpr int kSettleMs = 40;
    static constexpr int kMaxWaits = 15;
    Form& form_;
    QTimer settle_;
    int waited_ = 0;
};

Frame::Frame(Form& form, QWidget* parent, QString name, const QString& caption,
             const TwipsRect& place, double dpi)
    : Frame(form, parent, std::move(name), new QGroupBox(caption), place, dpi)
{
}

// The tab index of -1 keeps the frame itself out of applyTabOrder. The container works on the box,
// so controls added to the frame become its children.
Frame::Frame(Form& form, QWidget* parent, QString name, QGroupBox* box, const TwipsRect& place,
             double dpi)
    : Control(std::move(name), -1), Container(form, box)
{
    box->setAccessibleName(box->title().simplified());
    attach(box, parent, place, dpi);
}

// The reference is taken before ownership moves to the form. It stays good when the form's list
// grows, as the control itself does not move.
template <class T> T& Container::keep(std::unique_ptr<T> control)
{
    T& kept = *control;
    form_.registerControl(std::move(control));
    return kept;
}

CommandButton& Container::addCommandButton(QString name, const QString& caption, TwipsRect place,
                                           int tabIndex)
{
    return keep(std::make_unique<CommandButton>(form_.rt_, widget_, std::move(name), caption, place,
                                                tabIndex, form_.dpi()));
}

Label& Container::addLabel(QString name, const QString& caption, TwipsRect place, QFont font)
{
    if (font.family().isEmpty())
        font = QApplication::font();
    return keep(
        std::make_unique<Label>(widget_, std::move(name), caption, place, font, form_.dpi()));
}

TextBox& Container::addTextBox(QString name, const QString& text, TwipsRect place, int tabIndex)
{
    return keep(
        std::make_unique<TextBox>(widget_, std::move(name), text, place, tabIndex, form_.dpi()));
}

OptionButton& Container::addOptionButton(QString name, const QString& caption, TwipsRect place,
                                         int tabIndex)
{
    return keep(std::make_unique<OptionButton>(form_.rt_, widget_, std::move(name), caption, place,
                                               tabIndex, form_.dpi()));
}

HScrollBar& Container::addHScrollBar(QString name, TwipsRect place, int min, int max, int value,
                                     int step, int tabIndex)
{
    return keep(std::make_unique<HScrollBar>(form_.rt_, widget_, std::move(name), place, min, max,
                                             value, step, tabIndex, form_.dpi()));
}

Frame& Container::addFrame(QString name, const QString& caption, TwipsRect place)
{
    return keep(
        std::make_unique<Frame>(form_, widget_, std::move(name), caption, place, form_.dpi()));
}

DocumentArea& Container::addDocumentArea(QString name, Document document, TwipsRect place,
                                         int tabIndex, bool border, QColor background)
{
    return keep(std::make_unique<DocumentArea>(widget_, std::move(name), std::move(document), place,
                                               tabIndex, border, background, form_.dpi()));
}

// ---- the window ------------------------------------------------------------

Form::Form(Runtime& runtime, const QString& caption, int clientWidthTwips, int clientHeightTwips,
           WindowState state)
    : Container(*this, nullptr), rt_(runtime), state_(state)
{
    widget_ = std::make_unique<FormWidget>(*this);
    // The container's pointer could not be set in the initializer list, since the window did not
    // exist yet; the add methods use it as the parent.
    Container::widget_ = widget_.get();
    widget_->setWindowTitle(caption);
    widget_->setAccessibleName(caption);
    // Kept after the resize too: tryActivate compares against it to see whether maximizing has
    // happened.
    designSize_ =
        QSize(twipsToPixels(clientWidthTwips, dpi()), twipsToPixels(clientHeightTwips, dpi()));
    widget_->resize(designSize_);
    surface_ = std::make_unique<Surface>(designSize_, 1.0,
                                         widget_->palette().color(QPalette::Window).rgb(), dpi());
    rt_.add(this);
}

// The runtime lets go of the form first. The controls are then destroyed while the window that
// holds their widgets still exists.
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
    return screenDpi();
}
Canvas& Form::surface()
{
    return *surface_;
}
const Surface& Form::kept() const
{
    return *surface_;
}

void Form::setSurfaceDescription(const QString& text)
{
    widget_->setAccessibleDescription(text);
}

void Form::registerControl(std::unique_ptr<Control> control)
{
    controls_.push_back(std::move(control));
}

// Controls with a negative index or that take no focus are left out. The sort is stable, so equal
// indices keep the order in which the controls were added. Qt links two widgets at a time, hence
// the chain of pairs; the first gets the focus.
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
    if (!shown_) {
        shown_ = true;
        applyTabOrder();
        const qreal dpr = widget_->devicePixelRatioF();
        // The constructor assumed a ratio of 1. A different screen gets a new surface, so what was
        // drawn before the first Show is lost, and a reference obtained from surface() before it
        // must not be used afterwards.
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
}

void Form::windowActivated()
{
    if (rt_.Ended() || !rt_.becameActive(this))
        return;
    pending_ = true;
    widget_->scheduleActivate(true);
}

void Form::tryActivate()
{
    if (!pending_ || rt_.Ended())
        return;
    const QWindow* handle = widget_->windowHandle();
    const bool exposed = widget_->isVisible() && handle && handle->isExposed();
    // A maximized window counts as sized once it differs from the design size. If the two happen
    // to be equal, the limit on waits lets the activation through.
    const bool sized = state_ != WindowState::Maximized || widget_->size() != designSize_;
    if ((!exposed || !sized) && widget_->mayWaitLonger()) {
        widget_->scheduleActivate(false);
        return;
    }
    // Cleared before the dispatch, so that an activation arriving while the handler runs can set
    // it again and is not lost.
    pending_ = false;
    ++activations_;
    rt_.dispatch(Activate);
}

void Form::repaintSurface()
{
    widget_->update();
}

void Form::surfaceResized()
{
    surface_->resize(widget_->size(), autoRedraw_);
}
} // namespace forms
