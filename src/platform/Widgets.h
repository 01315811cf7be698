// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt widgets behind the controls, as this program needs them to look and
// behave. Only the forms runtime uses them.

#include "Document.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QValidator>
#include <algorithm>
#include <optional>
#include <vector>

namespace forms::widgets {

// Where the keyboard focus is, drawn the same way on every kind of control:
// not every style shows it on every control.
void paintFocusFrame(QWidget* w, QRect around);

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
        QRect mark = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        mark.moveRight(rect().right());
        mark.moveTop((height() - mark.height()) / 2);
        return mark;
    }
    // Room on the left for the focus frame, which goes round the caption
    // without covering it.
    static constexpr int kFrameRoom = 3;
    QRect captionRect() const { return rect().adjusted(kFrameRoom, 0, -markRect().width() - 4, 0); }

protected:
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
            const QRect caption = fontMetrics().boundingRect(
                captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
            paintFocusFrame(this, caption.adjusted(-kFrameRoom, -2, kFrameRoom, 2) & rect());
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
        const auto breaks = [](QChar c) {
            return c == u'\n' || c == u'\r' || c == u'\x2028' || c == u'\x2029' || c == u'\x85';
        };
        const auto found = std::find_if(text.cbegin(), text.cend(), breaks);
        if (found != text.cend()) {
            const qsizetype at = found - text.cbegin();
            const qsizetype end = std::max<qsizetype>(cursor, at + 1);
            text.remove(at, end - at);
            cursor = int(at);
            text.removeIf(breaks); // and any beyond the insertion, if one ever got there
        }
        return Acceptable;
    }
};

// A single-line field that tells where each of its characters stands.
class Field : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // In the field's own coordinates; empty outside the text.
    QRect characterRect(int offset) const;
};

// A horizontal bar as on the desktop: a dragged thumb sets the value when it
// is let go, PageUp goes left and PageDown right, and the focus shows.
class HBar : public QScrollBar {
public:
    HBar() : QScrollBar(Qt::Horizontal) { setTracking(false); }

    // The quantity a screen reader hears for a position.
    double spokenAt(int position) const { return spokenOffset_ + position * spokenStep_; }
    double spokenStep() const { return spokenStep_; }
    double spokenValue() const { return spoken_ ? *spoken_ : spokenAt(value()); }
    void setSpokenScale(double offset, double step)
    {
        spokenOffset_ = offset;
        spokenStep_ = step;
    }
    void setSpokenValue(double value);
    void clearSpokenValue() { spoken_.reset(); }
    // The position nearest a quantity, within the bar's range.
    int positionFor(double spoken) const;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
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

private:
    double spokenOffset_ = 0;
    double spokenStep_ = 1;
    std::optional<double> spoken_;
};

class DocumentView : public QFrame {
public:
    DocumentView(QWidget* parent, Document document, bool border, QColor background, double dpi)
        : QFrame(parent), document_(std::move(document)), background_(background), dpi_(dpi)
    {
        setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setLineWidth(1);
    }
    const Document& document() const { return document_; }
    // The document as a screen reader reads it, and where its reading
    // caret stands: the arrow keys move it a line at a time.
    const QString& spokenText() const
    {
        if (spoken_.isNull())
            spoken_ = forms::spokenText(document_);
        return spoken_;
    }
    int caret() const { return caret_; }
    void setCaret(int offset);
    // Where a character of the spoken text stands, in the view's own
    // coordinates (empty outside the text), and which one stands at a point.
    QRect characterRect(int offset);
    int offsetAt(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter p(this);
            p.drawImage(contentsRect().topLeft(), rendering());
        }
        QFrame::paintEvent(event);
        if (hasFocus())
            paintFocusFrame(this, rect());
    }

private:
    // The document is fixed: laid out and drawn once for a size and a
    // device pixel ratio, then only copied.
    const QImage& rendering()
    {
        const QSize size = contentsRect().size();
        const qreal dpr = devicePixelRatioF();
        if (!rendered_.isNull() && rendered_.deviceIndependentSize().toSize() == size &&
            rendered_.devicePixelRatio() == dpr)
            return rendered_;
        const QImage& picture = document_.picture;
        if (dpr == 1.0 && dpi_ == 96 && picture.size() == size) {
            rendered_ = picture; // rendered beforehand, for just this
            return rendered_;
        }
        rendered_ = renderDocument(layout(), size, dpr, background_.rgb());
        return rendered_;
    }

    void keyPressEvent(QKeyEvent* e) override;
    const DocumentLayout& layout();
    const SpokenDocument& spokenBoxes();

    Document document_;
    mutable QString spoken_;
    int caret_ = 0;
    QColor background_;
    double dpi_; // of the window's layout
    std::optional<DocumentLayout> layout_;
    std::optional<SpokenDocument> boxes_; // only once a screen reader asks
    QImage rendered_;
};

} // namespace forms::widgets
