// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "Runtime.h"
#include "Twips.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class QLabel;

namespace forms {

namespace widgets {
class WrapButton;
class OptionWidget;
class HBar;
class DocumentView;
class Field;
} // namespace widgets

// A control of a window, placed in twips at the screen's resolution. The
// accessible name comes from the caption, or is given in words where the
// control has none; a description adds what it does not say.
class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& Name() const { return name_; }
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    int TabIndex() const { return tabIndex_; }
    QWidget* widget() const { return widget_; }
    virtual void setDescription(const QString& text);
    void setAccessibleName(const QString& text);
    // Places and sizes it, and its text, at this resolution.
    virtual void layOut(double dpi);

protected:
    Control(QString name, int tabIndex) : name_(std::move(name)), tabIndex_(tabIndex) {}
    void attach(QWidget* widget, QWidget* parent, const TwipsRect& place, double dpi);

private:
    QString name_;
    int tabIndex_;
    QWidget* widget_ = nullptr;
    TwipsRect place_;
    QFont font_;           // as made, before any scaling
    bool ownFont_ = false; // set on the widget, not its kind's
    bool scaled_ = false;
    bool visible_ = true;
};

class CommandButton : public Control {
public:
    CommandButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                  const TwipsRect& place, int tabIndex, double dpi);
    Handler Click;
    QString Caption() const;

private:
    widgets::WrapButton* button_;
};

class Label : public Control {
public:
    Label(QWidget* parent, QString name, const QString& caption, const TwipsRect& place,
          const QFont& font, double dpi);
    QString Caption() const;
    void setForeColor(QColor colour);
    // Ties the label to the control it speaks of, for a screen reader.
    void setLabelFor(const Control& control);

private:
    QLabel* label_;
};

class TextBox : public Control {
public:
    TextBox(QWidget* parent, QString name, const QString& text, const TwipsRect& place,
            int tabIndex, double dpi);
    QString Text() const;
    void setText(const QString& text);
    QColor BackColor() const;
    void setBackColor(QColor colour);
    void setDescription(const QString& text) override;
    // Told before the description until the text changes: it is about the
    // text that was there. Empty: none.
    void setNote(const QString& note);

private:
    void describe();
    widgets::Field* edit_;
    QString description_, note_;
};

class OptionButton : public Control {
public:
    OptionButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                 const TwipsRect& place, int tabIndex, double dpi);
    Handler Click;
    bool Value() const;
    // Sets the state without raising Click.
    void setValue(bool on);
    QString Caption() const;

private:
    widgets::OptionWidget* option_;
};

class HScrollBar : public Control {
public:
    HScrollBar(Runtime& rt, QWidget* parent, QString name, const TwipsRect& place, int min, int max,
               int value, int smallChange, int largeChange, int tabIndex, double dpi);
    Handler Change;
    int Value() const;
    void setValue(int value);
    int Min() const;
    int Max() const;
    // What a screen reader is told the bar stands at: the quantity that
    // position `v` means, offset + v * step, or the value a handler gave
    // since the bar last moved, in the handler's words where it gives them.
    // Position 0 stands for the lowest quantity a reader hears.
    void setSpokenScale(double offset, double step);
    void setSpokenValue(double value, const QString& words = {});

private:
    widgets::HBar* bar_;
};

// A fixed document, shown from the area's top-left corner, clipped to it.
class DocumentArea : public Control {
public:
    DocumentArea(QWidget* parent, QString name, Document document, const TwipsRect& place,
                 int tabIndex, bool border, QColor background, double dpi);
    const Document& document() const;
    void layOut(double dpi) override;

private:
    widgets::DocumentView* view_;
};

} // namespace forms
