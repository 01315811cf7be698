/*
 * Builds windows from Qt widgets: places and sizes come in twips and become pixels at creation,
 * and a control wraps a widget that its parent widget owns. A Form puts its controls and a drawing
 * surface into a FormWidget, and the add methods hand controls, even those inside frames, to the
 * form's one list. User actions arrive as Qt signals and go through Runtime::dispatch, which runs
 * the handler and then repaints the shown forms. Activation takes a longer path: FormWidget
 * reports it, Runtime decides whether the active form changed, and a timer holds Activate back
 * until the window has settled. Once Runtime::End has set ended_, dispatch starts no further
 * handler. Controls should be added before the first Show, which fixes the tab order.
 */
#include "Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace forms {

int twipsToPixels(int twips, double dpi)
{
    // Rounds to the nearest pixel, halves away from zero. At 96 dpi a pixel is 15 twips, so 100
    // twips are 6.67 and give 7.
    return int(std::lround(twips * dpi / 1440.0));
}

QFont font(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

int messageBoxMinimumWidth(const QString& caption)
{
    // The title bar's font is the window manager's: take the larger of the
    // two fonts it is likely to be, bold, and room for its buttons.
    int width = 0;
    for (QFont f : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        f.setBold(true);
        const QFontMetrics fm(f);
        // Eight font heights stand for the title bar's buttons and margins, so the allowance grows
        // with the font: a caption 100 pixels wide in a font 16 high asks for 100 + 8 * 16 = 228.
        width = std::max(width, fm.horizontalAdvance(caption) + 8 * fm.height());
    }
    return width;
}

QPalette lightPalette()
{
    // Fixed colours: a style's standard palette follows the desktop's theme.
    const QColor window(239, 239, 239), text(Qt::black), base(Qt::white);
    // A factor of 150 divides the brightness by 1.5, so 239 becomes about 159; 130 gives about
    // 183. In the other direction lighter(150) passes the maximum and ends at white.
    const QColor dark = window.darker(150), mid = window.darker(130);
    const QColor greyText(120, 120, 120); // 4.5 : 1 on the window colour
    QPalette p(text, window, window.lighter(150), dark, mid, text, base);
    // setColor without a group writes the active, inactive and disabled colours alike. The
    // disabled exceptions further down must therefore come after these lines, or they would be
    // overwritten.
    p.setColor(QPalette::Midlight, mid.lighter(110));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::AlternateBase, window.lighter(103));
    p.setColor(QPalette::Shadow, dark.darker(135));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0, 0, 238));
    p.setColor(QPalette::LinkVisited, QColor(82, 24, 139));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, greyText);
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(48, 140, 198));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, greyText);
    // A disabled field takes the window's colour as its ground, so it no longer looks like a place
    // to type.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return p;
}

namespace {

double screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the usual 96 dpi applies, so twips still convert to a usable size.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

QRect toPixels(const TwipsRect& r, double dpi)
{
    // Width and height are rounded on their own, not taken from rounded edges. At 96 dpi, left 22
    // and width 22 give pixel 1 and width 1, ending at 2, while a neighbour at 44 starts at 3.
    return {twipsToPixels(r.left, dpi), twipsToPixels(r.top, dpi), twipsToPixels(r.width, dpi),
            twipsToPixels(r.height, dpi)};
}

QString accessibleText(const QString& caption)
{
    // Captions may carry blanks and line breaks that only serve the layout. A screen reader gets
    // each such run as one blank, and none at the ends.
    return caption.simplified();
}

// Where the keyboard focus is, drawn the same way on every kind of control:
// not every style shows it on every control.
void paintFocusFrame(QWidget* w, QRect around)
{
    // Opens a painter of its own, and a widget takes only one at a time. Callers must have closed
    // theirs first, which is why the paint events here keep their own painter in an inner block.
    QPainter p(w);
    p.setPen(QPen(w->palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // The pen is two pixels wide and centred on its line, so an inset of one keeps the stroke
    // inside. For a width of 10 the lines run at 1 and 9 and cover 0 to 2 and 8 to 10.
    p.drawRect(QRectF(around).adjusted(1, 1, -1, -1));
}

// A push button whose caption wraps at word boundaries when it is too long.
class WrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        {
            QStylePainter p(this);
            QStyleOptionButton option;
            initStyleOption(&option);
            // With no text the style draws just the button's face and its pressed or default look;
            // the caption follows separately because the style would not wrap it.
            option.text.clear();
            p.drawControl(QStyle::CE_PushButton, option);
            p.setPen(palette().color(QPalette::ButtonText));
            // The caption as written, blanks included: they decide where it wraps.
            p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
        }
        if (hasFocus())
            paintFocusFrame(this, rect().adjusted(2, 2, -2, -2));
    }
};

// An option button with its caption from the left edge and its mark at the
// right edge, whatever the layout direction.
class OptionWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    QRect markRect() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        // Only the size of the style's answer is used; both coordinates are replaced, to the right
        // edge and the vertical middle.
        QRect mark = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        mark.moveRight(rect().right());
        mark.moveTop((height() - mark.height()) / 2);
        return mark;
    }
    // Leaves four pixels between caption and mark: a control 100 wide with a mark 14 wide has 82
    // for its caption.
    QRect captionRect() const { return rect().adjusted(0, 0, -markRect().width() - 4, 0); }

protected:
    // The mark is not where the style expects it, so the style's own click area would not fit. The
    // whole control answers instead.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        {
            QStylePainter p(this);
            QStyleOptionButton option;
            initStyleOption(&option);
            option.rect = markRect();
            p.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
            p.drawItemText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                           palette(), isEnabled(), text(), QPalette::WindowText);
        }
        if (hasFocus()) {
            // Measures the caption with the same flags it was drawn with, so the frame encloses
            // the wrapped lines and not the empty space beside them. The intersection keeps the
            // frame within the control when the text fills it.
            const QRect caption = fontMetrics().boundingRect(captionRect(), Qt::AlignLeft |
                                                             Qt::AlignVCenter | Qt::TextWordWrap,
                                                             text());
            paintFocusFrame(this, caption.adjusted(-1, -2, 3, 2) & rect());
        }
    }
};

// A single-line field holds no line break: what is pasted or dropped is kept
// up to its first one, as in single-line fields on the desktop.
class SingleLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& cursor) const override
    {
        // The field held none before, so a break came with the text just
        // inserted, which ends at the cursor: drop the rest of that text.
        static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{85}]"));
        const qsizetype at = text.indexOf(lineBreak);
        if (at >= 0) {
            // Pasting "x\ny" between "ab" and "cd" gives "abx\nycd" with the cursor at 5 and the
            // break at 3. Positions 3 and 4 go, leaving "abxcd" with the cursor at 3. Taking at
            // least at + 1 removes the break itself even if the cursor stands before it.
            const qsizetype end = std::max<qsizetype>(cursor, at + 1);
            text.remove(at, end - at);
            cursor = int(at);
            text.remove(lineBreak); // and any beyond the insertion, if one ever got there
        }
        // The text is corrected in place and accepted. Any other answer could make the field
        // refuse the whole paste instead of keeping its first line.
        return Acceptable;
    }
};

// A horizontal bar as on the desktop: a dragged thumb sets the value when it
// is let go, PageUp goes left and PageDown right, and the focus shows.
class HBar : public QScrollBar {
public:
    // Tracking off delays valueChanged only while the thumb is dragged; keys, clicks on the bar
    // and setValue still change the value at once.
    HBar() : QScrollBar(Qt::Horizontal) { setTracking(false); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // QAbstractSlider chooses the direction of the page keys by invertedControls, which
        // HScrollBar turns off for the arrow keys' sake. PageUp would then add a page, so both
        // page keys are handled here. With a step of 10, PageUp takes 50 to 40, and the range
        // still limits the result.
        if (e->key() == Qt::Key_PageUp) {
            triggerAction(SliderPageStepSub);
            return;
        }
        if (e->key() == Qt::Key_PageDown) {
            triggerAction(SliderPageStepAdd);
            return;
        }
        QScrollBar::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QScrollBar::paintEvent(e);
        if (hasFocus())
            paintFocusFrame(this, rect());
    }
};

// Shows one fixed document inside an optional border. The document is set at construction and
// nothing replaces it, which is what lets the layout be kept between paints.
class DocumentView : public QFrame {
public:
    DocumentView(QWidget* parent, Document document, bool border, QColor background)
        : QFrame(parent), document_(std::move(document)), background_(background)
    {
        setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setLineWidth(1);
    }
    const Document& document() const { return document_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter p(this);
            const QRect inner = contentsRect();
            p.fillRect(inner, background_);
            // The clip is set before the translation, while inner is still in widget coordinates.
            // It keeps a document larger than the area off the border, and the translation puts
            // the document's origin inside it.
            p.setClipRect(inner);
            p.translate(inner.topLeft());
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Laid out at the first paint, at the resolution of the widget then, and reused for
            // later ones. Code that changes document_ would have to reset layout_ as well.
            if (!layout_)
                layout_ = layoutDocument(document_, logicalDpiX());
            paintDocument(p, *layout_);
        }
        // Comes after the inner block has closed its painter, since QFrame opens one to draw the
        // border.
        QFrame::paintEvent(event);
        if (hasFocus())
            paintFocusFrame(this, rect());
    }

private:
    Document document_;
    QColor background_;
    std::optional<DocumentLayout> layout_;
};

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
        // Only a new activation gets a full set of waits. A retry keeps the count, otherwise a
        // window that never settles would wait for ever.
        if (restart)
            waited_ = 0;
        // Starting a running timer begins its interval again, so the timeout comes only after a
        // full quiet interval.
        settle_.start();
    }
    // Counts as it asks, so it is to be called once per failed try. Tries 1 to 14 may wait on and
    // the 15th may not, about 15 * 40 = 600 ms in all, or longer when resizes restart the timer.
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
        // Copies just the part to be repainted. The image is in device pixels: at a ratio of 2, a
        // rectangle at (10, 20) of size 30 x 40 is read from (20, 40) with size 60 x 80.
        p.drawImage(e->rect().topLeft(), form_.surface_->image(),
                    QRectF(QPointF(e->rect().topLeft()) * form_.surface_->devicePixelRatio(),
                           QSizeF(e->rect().size()) * form_.surface_->devicePixelRatio()));
    }
    void resizeEvent(QResizeEvent*) override
    {
        form_.surfaceResized();
        // A size change while Activate is pending postpones it, so the handler finds the final
        // size and not one on the way there.
        if (form_.pending_)
            settle_.start();
    }
    void closeEvent(QCloseEvent* e) override
    {
        // Closing a window through its title bar ends the program like ESCI.
        e->accept();
        // End closes the windows too, and those closes arrive here with Ended already true, so
        // they go no further.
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

// ---- runtime ---------------------------------------------------------------

Runtime::Runtime(QString title) : title_(std::move(title))
{
    // The windows' colours are chosen for a light window: one light look of
    // our own, whatever the desktop's theme, for Qt's dialogs and menus too.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Must follow setStyle, because changing the application's style sets its palette back to the
    // default.
    QApplication::setPalette(lightPalette());
    installFontSubstitutions();
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPointSizeF(8.0);
    QApplication::setFont(base);
}

Runtime::~Runtime() = default;

void Runtime::MsgBox(const QString& text, const Form* owner)
{
    if (ended_)
        return;
    // A sink takes the message in place of the box, so the call returns without waiting for
    // anyone.
    if (messageSink_) {
        messageSink_(text, title_);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title_, text, QMessageBox::Ok,
                    owner ? owner->widget() : nullptr);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    // Wide enough that the window manager need not cut the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(messageBoxMinimumWidth(title_), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Runs an event loop of its own until the box is closed, so paints and timers go on meanwhile,
    // and a handler may run before the caller continues.
    box.exec();
}

void Runtime::End()
{
    if (ended_)
        return;
    // Set before any window is closed: a close event checks it, and would otherwise call End
    // again.
    ended_ = true;
    // The loop walks a copy, so a change to forms_ while close events run does not disturb it.
    const std::vector<Form*> forms = forms_;
    for (Form* form : forms)
        form->widget()->close();
    if (endSink_)
        endSink_();
    else
        QCoreApplication::exit(0);
}

void Runtime::dispatch(const Handler& handler) const
{
    // A control without a handler costs nothing, not even a repaint. ended_ is tested only before
    // the call, so a handler that calls End still runs on to its own end.
    if (ended_ || !handler)
        return;
    handler();
    // What the handler drew reaches the screen at the next paint.
    for (Form* form : forms_)
        if (form->Shown())
            form->repaintSurface();
}

void Runtime::remove(Form* form)
{
    // Both End and dispatch follow these pointers, so a form must leave the list before it is
    // destroyed. Clearing active_ also keeps a later form at the same address from passing for the
    // one already active.
    std::erase(forms_, form);
    if (active_ == form)
        active_ = nullptr;
}

bool Runtime::becameActive(Form* form)
{
    // Focus coming back from a message box or another program finds the same
    // window active: that is no activation.
    if (active_ == form)
        return false;
    // Stays set when another program takes the focus. Going from form A to B and back to A counts
    // as two changes; A to a message box and back counts as none.
    active_ = form;
    return true;
}

// ---- controls --------------------------------------------------------------

bool Control::Visible() const { return visible_; }

void Control::setVisible(bool visible)
{
    // Kept apart from the widget's own state, because Qt reports a widget as not visible while its
    // window is still hidden.
    visible_ = visible;
    widget_->setVisible(visible);
}

void Control::setDescription(const QString& text)
{
    widget_->setAccessibleDescription(text);
}

// Joins the control to its widget, and has to run before anything uses widget(). The parent widget
// becomes the owner, so the control holds a plain pointer and never deletes it.
void Control::attach(QWidget* widget, QWidget* parent, const TwipsRect& place, double dpi)
{
    widget_ = widget;
    widget->setParent(parent);
    widget->setObjectName(name_);
    widget->setGeometry(toPixels(place, dpi));
    // Controls stand on the drawing: what lies beneath them is hidden. Inside
    // a frame the frame hides it, and its own face shows through.
    widget->setAutoFillBackground(parent->isWindow());
    // The constructors choose a focus policy before they call attach, so a negative tab index has
    // the last word here.
    if (tabIndex_ < 0)
        widget->setFocusPolicy(Qt::NoFocus);
    // Changing the parent hides a widget, so this comes after it. In a window not yet shown it
    // only means that the control appears along with the window.
    widget->show();
}

CommandButton::CommandButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                             const TwipsRect& place, int tabIndex, double dpi)
    : Control(std::move(name), tabIndex)
{
    auto* b = new WrapButton(caption);
    b->setAutoDefault(true); // Enter presses the focused button
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAccessibleName(accessibleText(caption));
    // Click is read when the button is pressed, so a handler may be assigned after construction.
    // The runtime is captured by reference and has to outlive the control.
    QObject::connect(b, &QPushButton::clicked, b, [this, &rt] { rt.dispatch(Click); });
    attach(b, parent, place, dpi);
}

QString CommandButton::Caption() const { return static_cast<QPushButton*>(widget())->text(); }

Label::Label(QWidget* parent, QString name, const QString& caption, const TwipsRect& place,
             const QFont& font, double dpi)
    : Control(std::move(name), -1)
{
    auto* l = new QLabel(caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(font);
    l->setAccessibleName(accessibleText(caption));
    attach(l, parent, place, dpi);
}

QString Label::Caption() const { return static_cast<QLabel*>(widget())->text(); }

void Label::setForeColor(QColor colour)
{
    QPalette pal = widget()->palette();
    // Without a group the colour applies to the disabled state too, so a label given its own
    // colour does not turn grey.
    pal.setColor(QPalette::WindowText, colour);
    widget()->setPalette(pal);
}

TextBox::TextBox(QWidget* parent, QString name, const QString& text, const TwipsRect& place,
                 int tabIndex, double dpi)
    : Control(std::move(name), tabIndex)
{
    auto* e = new QLineEdit(text);
    e->setMaxLength(std::numeric_limits<int>::max()); // no limit on length
    e->setValidator(new SingleLine(e));
    e->setFocusPolicy(Qt::StrongFocus);
    // A field has no caption to be announced by, so the control's name serves.
    e->setAccessibleName(Name());
    attach(e, parent, place, dpi);
    // Needs the widget that attach has just stored. The colour is set for all states, so the field
    // stays white when disabled, unlike the palette's default.
    setBackColor(Qt::white);
}

QString TextBox::Text() const { return static_cast<QLineEdit*>(widget())->text(); }
void TextBox::setText(const QString& text) { static_cast<QLineEdit*>(widget())->setText(text); }
QColor TextBox::BackColor() const { return widget()->palette().color(QPalette::Base); }

void TextBox::setBackColor(QColor colour)
{
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::Base, colour);
    widget()->setPalette(pal);
}

OptionButton::OptionButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                           const TwipsRect& place, int tabIndex, double dpi)
    : Control(std::move(name), tabIndex)
{
    auto* r = new OptionWidget(caption);
    r->setFocusPolicy(Qt::StrongFocus);
    r->setAccessibleName(accessibleText(caption));
    // clicked comes from the user's action and not from setChecked, so setValue changes the state
    // without running Click.
    QObject::connect(r, &QRadioButton::clicked, r, [this, &rt] { rt.dispatch(Click); });
    attach(r, parent, place, dpi);
}

bool OptionButton::Value() const { return static_cast<QRadioButton*>(widget())->isChecked(); }

void OptionButton::setValue(bool on)
{
    auto* r = static_cast<QRadioButton*>(widget());
    // An exclusive group refuses to turn its last checked button off.
    r->setAutoExclusive(false);
    r->setChecked(on);
    r->setAutoExclusive(true);
}

QString OptionButton::Caption() const { return static_cast<QRadioButton*>(widget())->text(); }

HScrollBar::HScrollBar(Runtime& rt, QWidget* parent, QString name, const TwipsRect& place, int min,
                       int max, int value, int step, int tabIndex, double dpi)
    : Control(std::move(name), tabIndex)
{
    auto* s = new HBar;
    // The range comes before the value, which is limited to it: a new bar runs from 0 to 99, so
    // setting 150 first would leave 99.
    s->setRange(min, max);
    s->setValue(value);
    s->setSingleStep(step);
    s->setPageStep(step);
    s->setInvertedControls(false); // Right and Left move the bar that way
    s->setFocusPolicy(Qt::StrongFocus);
    s->setAccessibleName(Name());
    // Connected after the starting value is set, so construction runs no Change. Later a setValue
    // from the program does run it, if the value really changes.
    QObject::connect(s, &QScrollBar::valueChanged, s, [this, &rt] { rt.dispatch(Change); });
    attach(s, parent, place, dpi);
}

int HScrollBar::Value() const { return static_cast<QScrollBar*>(widget())->value(); }
void HScrollBar::setValue(int value) { static_cast<QScrollBar*>(widget())->setValue(value); }
int HScrollBar::Min() const { return static_cast<QScrollBar*>(widget())->minimum(); }
int HScrollBar::Max() const { return static_cast<QScrollBar*>(widget())->maximum(); }

DocumentArea::DocumentArea(QWidget* parent, QString name, Document document,
                           const TwipsRect& place, int tabIndex, bool border, QColor background,
                           double dpi)
    : Control(std::move(name), tabIndex)
{
    auto* v = new DocumentView(nullptr, std::move(document), border, background);
    v->setFocusPolicy(tabIndex < 0 ? Qt::NoFocus : Qt::StrongFocus);
    v->setAccessibleName(Name());
    attach(v, parent, place, dpi);
}

const Document& DocumentArea::document() const
{
    return static_cast<const DocumentView*>(widget())->document();
}

Frame::Frame(Form& form, QWidget* parent, QString name, const QString& caption,
             const TwipsRect& place, double dpi)
    : Control(std::move(name), -1), Container(form, new QGroupBox(caption))
{
    auto* g = static_cast<QGroupBox*>(Container::widget_);
    g->setAccessibleName(accessibleText(caption));
    attach(g, parent, place, dpi);
}

// Passes a new control to the form, which owns it from then on. The list holds pointers, so the
// returned reference stays valid as the list grows, until the form is destroyed.
template <class T> T& Container::keep(T* control)
{
    form_.registerControl(std::unique_ptr<Control>(control));
    return *control;
}

CommandButton& Container::addCommandButton(QString name, const QString& caption, TwipsRect place,
                                           int tabIndex)
{
    return keep(new CommandButton(form_.rt_, widget_, std::move(name), caption, place, tabIndex,
                                  form_.dpi()));
}

Label& Container::addLabel(QString name, const QString& caption, TwipsRect place, QFont font)
{
    if (font.family().isEmpty())
        font = QApplication::font();
    return keep(new Label(widget_, std::move(name), caption, place, font, form_.dpi()));
}

TextBox& Container::addTextBox(QString name, const QString& text, TwipsRect place, int tabIndex)
{
    return keep(new TextBox(widget_, std::move(name), text, place, tabIndex, form_.dpi()));
}

OptionButton& Container::addOptionButton(QString name, const QString& caption, TwipsRect place,
                                         int tabIndex)
{
    return keep(new OptionButton(form_.rt_, widget_, std::move(name), caption, place, tabIndex,
                                 form_.dpi()));
}

HScrollBar& Container::addHScrollBar(QString name, TwipsRect place, int min, int max, int value,
                                     int step, int tabIndex)
{
    return keep(new HScrollBar(form_.rt_, widget_, std::move(name), place, min, max, value, step,
                               tabIndex, form_.dpi()));
}

Frame& Container::addFrame(QString name, const QString& caption, TwipsRect place)
{
    return keep(new Frame(form_, widget_, std::move(name), caption, place, form_.dpi()));
}

DocumentArea& Container::addDocumentArea(QString name, Document document, TwipsRect place,
                                         int tabIndex, bool border, QColor background)
{
    return keep(new DocumentArea(widget_, std::move(name), std::move(document), place, tabIndex,
                                 border, background, form_.dpi()));
}

// ---- the window ------------------------------------------------------------

Form::Form(Runtime& runtime, const QString& caption, int clientWidthTwips, int clientHeightTwips,
           WindowState state)
    : Container(*this, nullptr), rt_(runtime), state_(state)
{
    widget_ = std::make_unique<FormWidget>(*this);
    // The Container base is built before the widget exists and starts with null; the add methods
    // need this pointer as the parent of what they create.
    Container::widget_ = widget_.get();
    widget_->setWindowTitle(caption);
    widget_->setAccessibleName(caption);
    // Kept after construction because tryActivate compares against it to see whether a maximize
    // has arrived. At 96 dpi, 9600 x 7200 twips give 640 x 480.
    designSize_ = QSize(twipsToPixels(clientWidthTwips, dpi()), twipsToPixels(clientHeightTwips, dpi()));
    widget_->resize(designSize_);
    surface_ = std::make_unique<Surface>(designSize_, 1.0,
                                         widget_->palette().color(QPalette::Window).rgb(), dpi());
    // Comes last, since a registered form can be reached by dispatch and End, which use its
    // widget.
    rt_.add(this);
}

Form::~Form()
{
    // The runtime lets go first, so it cannot reach a form that is half destroyed. The controls go
    // next, and their widgets are deleted later by widget_, their owner.
    rt_.remove(this);
    controls_.clear();
}

QString Form::Caption() const { return widget_->windowTitle(); }
QWidget* Form::widget() const { return widget_.get(); }
double Form::dpi() const { return screenDpi(); }
Canvas& Form::surface() { return *surface_; }
const Surface& Form::kept() const { return *surface_; }

void Form::setSurfaceDescription(const QString& text)
{
    widget_->setAccessibleDescription(text);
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
    // Equal indexes keep the order in which the controls were added. Indexes 2, 0, -1, 1 give the
    // chain 0, 1, 2, the control with -1 having been left out above.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex() < b->TabIndex(); });
    // Links neighbours from front to back; setTabOrder places the second widget right after the
    // first, so the pairs have to be made in this order.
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
        // The constructor assumes a ratio of 1. On a screen with another ratio the surface is
        // replaced, and a Canvas reference taken from surface() earlier is no longer valid.
        if (dpr != surface_->devicePixelRatio())
            surface_ = std::make_unique<Surface>(widget_->size(), dpr, surface_->background(), dpi());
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
    // Does not run Activate itself. The window system's answer comes later as an event, and the
    // handler follows after the settling time, so the caller of Show goes on first.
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
    // A maximized window counts as sized once it differs from its design size. If the two happen
    // to be equal, the limit on waits lets the activation through.
    const bool sized = state_ != WindowState::Maximized || widget_->size() != designSize_;
    if ((!exposed || !sized) && widget_->mayWaitLonger()) {
        widget_->scheduleActivate(false);
        return;
    }
    // Cleared before the handler runs, because the handler may open a message box whose event loop
    // delivers resizes and timeouts; these must not start the same activation again.
    pending_ = false;
    ++activations_;
    rt_.dispatch(Activate);
}

void Form::repaintSurface()
{
    // Only requests a paint, so several requests before the next one are merged.
    widget_->update();
}

void Form::surfaceResized()
{
    surface_->resize(widget_->size(), autoRedraw_);
}

} // namespace forms
