// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "DocumentView.h"
#include "Field.h"
#include "HBar.h"
#include "OptionWidget.h"
#include "Runtime.h"
#include "SingleLine.h"
#include "WrapButton.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace forms {

// A twip is 1/1440 of an inch, so at 96 dpi 15 twips make one pixel: 1000 twips come to 66.67 and
// give 67. lround takes halves away from zero, so a negative place rounds as its positive one
// does.
int twipsToPixels(int twips, double dpi)
{
    return int(std::lround(twips * dpi / 1440.0));
}

double screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

// The dpi at which the client area fits the room, never above the screen's. At 96 dpi a client of
// 14400 by 7200 twips is 960 by 480 pixels; in a room of 480 by 480 the ratios are 0.5 and 1, the
// smaller wins and the result is 48. A size or room of zero or less gives the screen's dpi, which
// also keeps the divisions from zero.
double fittingDpi(int clientWidthTwips, int clientHeightTwips, int roomWidth, int roomHeight)
{
    const double dpi = screenDpi();
    if (clientWidthTwips <= 0 || clientHeightTwips <= 0 || roomWidth <= 0 || roomHeight <= 0)
        return dpi;
    const double fit = std::min(roomWidth / (clientWidthTwips * dpi / 1440.0),
                                roomHeight / (clientHeightTwips * dpi / 1440.0));
    return fit < 1 ? dpi * fit : dpi;
}

double fittingDpi(int clientWidthTwips, int clientHeightTwips)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return screenDpi();
    // Room for a window manager's usual frame and title bar; the window's
    // own is measured once it is shown (Form::fitsFrame).
    const QSize room = screen->availableGeometry().size() - QSize(8, 32);
    return fittingDpi(clientWidthTwips, clientHeightTwips, room.width(), room.height());
}

namespace {

// Each value is rounded by itself, so a right edge can lie a pixel off its own rounding: at 96 dpi
// left 22 and width 22 give 1 + 1 = 2, while 44 twips alone give 3.
QRect toPixels(const TwipsRect& r, double dpi)
{
    return {twipsToPixels(r.left, dpi), twipsToPixels(r.top, dpi), twipsToPixels(r.width, dpi),
            twipsToPixels(r.height, dpi)};
}

// Line breaks and runs of spaces become single spaces, so a caption set over several lines is read
// as one name.
QString accessibleText(const QString& caption)
{
    return caption.simplified();
}

} // namespace

// ---- controls --------------------------------------------------------------

void Control::setVisible(bool visible)
{
    visible_ = visible;
    widget_->setVisible(visible);
}

void Control::setDescription(const QString& text)
{
    widget_->setAccessibleDescription(text);
}

void Control::setAccessibleName(const QString& text)
{
    widget_->setAccessibleName(text);
}

// Called by the constructors once the widget has its own font and focus policy, since both are
// read or overruled here. The fields come before layOut(), which works from them. The parent owns
// the widget from setParent() on.
void Control::attach(QWidget* widget, QWidget* parent, const TwipsRect& place, double dpi)
{
    widget_ = widget;
    place_ = place;
    // Set when the widget was given a font of its own, as Label does; the others start from the
    // application's font for their class.
    ownFont_ = widget->testAttribute(Qt::WA_SetFont);
    font_ = ownFont_ ? widget->font() : QApplication::font(widget);
    widget->setParent(parent);
    widget->setObjectName(name_);
    layOut(dpi);
    // Controls stand on the drawing: what lies beneath them is hidden. Inside
    // a frame the frame hides it, and its own face shows through.
    widget->setAutoFillBackground(parent->isWindow());
    // After the constructor's own policy, so that a negative tab index wins over it.
    if (tabIndex_ < 0)
        widget->setFocusPolicy(Qt::NoFocus);
    // setParent() hides a widget, even one shown before.
    widget->show();
}

// May be called again at any dpi: the size is taken from font_ each time, so scaling does not add
// up. With a screen of 96 dpi, a layout at 72 turns 12 points into 9; above the screen's dpi the
// font is not enlarged.
void Control::layOut(double dpi)
{
    // A window laid out below the screen's resolution has its texts smaller
    // by as much: the control's own font, or its kind's, scaled from the
    // one it was made with.
    const double scale = dpi / screenDpi();
    if (scale < 1) {
        QFont f = font_;
        // A font sized in pixels reports -1 points. Its pixel size is kept at 1 or more, as Qt
        // refuses zero.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * scale);
        else
            f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * scale))));
        widget_->setFont(f);
    } else if (scaled_) {
        widget_->setFont(ownFont_ ? font_ : QFont()); // an empty font: its kind's again
    }
    scaled_ = scale < 1;
    widget_->setGeometry(toPixels(place_, dpi));
}

CommandButton::CommandButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                             const TwipsRect& place, int tabIndex, double dpi)
    : Control(std::move(name), tabIndex), button_(new widgets::WrapButton(caption))
{
    auto* b = button_;
    b->setAutoDefault(true); // Enter presses the focused button
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAccessibleName(accessibleText(caption));
    // The handler holds this and rt by reference, so both must outlive the button's clicks.
    QObject::connect(b, &QPushButton::clicked, b, [this, &rt] { rt.dispatch(Click); });
    attach(b, parent, place, dpi);
}

QString CommandButton::Caption() const
{
    return button_->text();
}

Label::Label(QWidget* parent, QString name, const QString& caption, const TwipsRect& place,
             const QFont& font, double dpi)
    : Control(std::move(name), -1), label_(new QLabel(caption))
{
    auto* l = label_;
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Before attach(), which would otherwise take the label's font for its kind's and scale from
    // that.
    l->setFont(font);
    l->setAccessibleName(accessibleText(caption));
    attach(l, parent, place, dpi);
}

QString Label::Caption() const
{
    return label_->text();
}

// The buddy takes the focus when the label's mnemonic is pressed, and assistive clients learn
// which control the label names.
void Label::setLabelFor(const Control& control)
{
    label_->setBuddy(control.widget());
}

void Label::setForeColor(QColor colour)
{
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, colour);
    label_->setPalette(pal);
}

TextBox::TextBox(QWidget* parent, QString name, const QString& text, const TwipsRect& place,
                 int tabIndex, double dpi)
    : Control(std::move(name), tabIndex), edit_(new widgets::Field(text))
{
    auto* e = edit_;
    e->setValidator(new widgets::SingleLine(e));
    e->setFocusPolicy(Qt::StrongFocus);
    e->setAccessibleName(Name());
    // textChanged also comes from setText(), so a note is dropped by any change of the text; set
    // the text first, then its note.
    QObject::connect(e, &QLineEdit::textChanged, e, [this] {
        if (!note_.isEmpty())
            setNote(QString());
    });
    attach(e, parent, place, dpi);
    setBackColor(Qt::white);
}

void TextBox::setDescription(const QString& text)
{
    description_ = text;
    describe();
}

void TextBox::setNote(const QString& note)
{
    note_ = note;
    describe();
}

// The note goes first, to be heard first. Control's method is named outright, as TextBox's own
// would call back here without end.
void TextBox::describe()
{
    Control::setDescription(note_.isEmpty() ? description_ : note_ + u' ' + description_);
}

QString TextBox::Text() const
{
    return edit_->text();
}
void TextBox::setText(const QString& text)
{
    edit_->setText(text);
}
QColor TextBox::BackColor() const
{
    return edit_->palette().color(QPalette::Base);
}

void TextBox::setBackColor(QColor colour)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, colour);
    edit_->setPalette(pal);
}

OptionButton::OptionButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                           const TwipsRect& place, int tabIndex, double dpi)
    : Control(std::move(name), tabIndex), option_(new widgets::OptionWidget(caption))
{
    auto* r = option_;
    r->setFocusPolicy(Qt::StrongFocus);
    r->setAccessibleName(accessibleText(caption));
    // clicked, not toggled: setValue() changes the button without dispatching Click.
    QObject::connect(r, &QRadioButton::clicked, r, [this, &rt] { rt.dispatch(Click); });
    attach(r, parent, place, dpi);
}

bool OptionButton::Value() const
{
    return option_->isChecked();
}

void OptionButton::setValue(bool on)
{
    // An exclusive group refuses to turn its last checked button off.
    option_->setAutoExclusive(false);
    option_->setChecked(on);
    option_->setAutoExclusive(true);
}

QString OptionButton::Caption() const
{
    return option_->text();
}

HScrollBar::HScrollBar(Runtime& rt, QWidget* parent, QString name, const TwipsRect& place, int min,
                       int max, int value, int smallChange, int largeChange, int tabIndex,
                       double dpi)
    : Control(std::move(name), tabIndex), bar_(new widgets::HBar)
{
    auto* s = bar_;
    // The range before the value, which Qt clamps to it: under the default of 0 to 99 a value of
    // 500 would become 99.
    s->setRange(min, max);
    s->setValue(value);
    s->setSingleStep(smallChange);
    s->setPageStep(largeChange);
    s->setInvertedControls(false); // Right and Left move the bar that way
    s->setFocusPolicy(Qt::StrongFocus);
    s->setAccessibleName(Name());
    // Connected after the first value is set, so construction dispatches no Change. The old words
    // are cleared before the dispatch, so that words a handler sets for the new value stay.
    QObject::connect(s, &QScrollBar::valueChanged, s, [this, &rt] {
        bar_->clearSpokenValue();
        rt.dispatch(Change);
    });
    attach(s, parent, place, dpi);
}

int HScrollBar::Value() const
{
    return bar_->value();
}
// A value that differs, once clamped to the range, dispatches Change before this returns; the same
// value dispatches nothing.
void HScrollBar::setValue(int value)
{
    bar_->setValue(value);
}
void HScrollBar::setSpokenScale(double offset, double step)
{
    bar_->setSpokenScale(offset, step);
}
// The words last until the bar next moves, so set the value first.
void HScrollBar::setSpokenValue(double value, const QString& words)
{
    bar_->setSpokenValue(value, words);
}
int HScrollBar::Min() const
{
    return bar_->minimum();
}
int HScrollBar::Max() const
{
    return bar_->maximum();
}

DocumentArea::DocumentArea(QWidget* parent, QString name, Document document, const TwipsRect& place,
                           int tabIndex, bool border, QColor background, double dpi)
    : Control(std::move(name), tabIndex),
      view_(new widgets::DocumentView(nullptr, std::move(document), border, background, dpi))
{
    auto* v = view_;
    v->setFocusPolicy(tabIndex < 0 ? Qt::NoFocus : Qt::StrongFocus);
    v->setAccessibleName(Name());
    attach(v, parent, place, dpi);
}

// The view learns the dpi before its new geometry, so that a resize finds the scale already in
// place.
void DocumentArea::layOut(double dpi)
{
    view_->setDpi(dpi);
    Control::layOut(dpi);
}

const Document& DocumentArea::document() const
{
    return view_->document();
}

} // namespace forms
