// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessible.h"

#include "BridgeGuard.h"
#include "DocumentView.h"
#include "DrawingView.h"
#include "Field.h"
#include "HBar.h"
#include "NumberText.h"
#include "OptionWidget.h"
#include "TextSegments.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <cmath>

namespace forms {

namespace {

QString valueText(const widgets::HBar* bar)
{
    return bar->spokenText().isEmpty() ? numberToText(bar->spokenValue()) : bar->spokenText();
}

class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(widgets::HBar* bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return valueText(bar());
        return QAccessibleWidget::text(t);
    }

    // In steps, from 0 at the lowest quantity heard: the range stays put
    // and a reader's percentage is the bar's. The words say the quantity.
    QVariant currentValue() const override { return bar()->stepsOf(bar()->spokenValue()); }
    void setCurrentValue(const QVariant& value) override
    {
        const double steps = value.toDouble();
        if (std::isfinite(steps))
            bar()->setValue(int(
                std::clamp(std::round(steps), double(bar()->minimum()), double(bar()->maximum()))));
    }
    QVariant maximumValue() const override { return std::max(0, bar()->maximum()); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    widgets::HBar* bar() const { return static_cast<widgets::HBar*>(widget()); }
};

// Every question about the characters, words, sentences and lines of a text
// is answered here and never by Qt's own QAccessibleTextInterface: Debian's
// Qt 6.4.2 (qt6-base 6.4.2+dfsg) loops there for good when asked for the
// word at the end of a text, which a screen reader does on Ctrl+Right at
// the end of a field, and the program would hang.
class SegmentAnswers : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return answer(offset, boundary, Side::Before, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return answer(offset, boundary, Side::At, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return answer(offset, boundary, Side::After, startOffset, endOffset);
    }

private:
    QString answer(int offset, QAccessible::TextBoundaryType boundary, Side side, int* startOffset,
                   int* endOffset) const
    {
        TextSegment s = textSegment(text(0, characterCount()), offset, boundary, side);
        *startOffset = s.start;
        *endOffset = s.end;
        return s.text;
    }
};

QString textBetween(const QString& s, int startOffset, int endOffset)
{
    startOffset = std::clamp(startOffset, 0, int(s.size()));
    endOffset = endOffset < 0 ? int(s.size()) : std::clamp(endOffset, startOffset, int(s.size()));
    return s.mid(startOffset, endOffset - startOffset);
}

QRect onScreen(const QWidget* w, const QRect& local)
{
    return local.isEmpty() ? QRect() : QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// A text field, as Qt's own line edit presents itself.
class FieldAccessible : public QAccessibleWidget,
                        public SegmentAnswers,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(widgets::Field* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(t);
    }
    // Labelled by the label beside it that is shown, not by the frame it
    // stands in, which Qt would add: a reader speaks the label in place of
    // the field's name.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto all = QAccessibleWidget::relations(match);
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> own;
        for (const auto& r : std::as_const(all)) {
            if (r.second != QAccessible::Label) {
                own.append(r);
                continue;
            }
            auto* label = qobject_cast<QLabel*>(r.first->object());
            if (label && label->buddy() == field() && !label->isHidden())
                own.append(r);
        }
        return own;
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            setValue(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0 && within(startOffset, endOffset))
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return textBetween(field()->text(), startOffset, endOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        return onScreen(field(), field()->characterRect(offset));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Edits as the keyboard makes them: the field's validator sees the
    // inserted text where it goes.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (field()->isReadOnly() || !within(startOffset, endOffset))
            return;
        field()->setSelection(startOffset, endOffset - startOffset);
        field()->insert(text);
    }

private:
    widgets::Field* field() const { return static_cast<widgets::Field*>(widget()); }
    // A range outside the text is refused, not moved: the field would put
    // it at the caret, where nobody asked for it.
    bool within(int startOffset, int endOffset) const
    {
        return 0 <= startOffset && startOffset <= endOffset && endOffset <= characterCount();
    }
    void setValue(const QString& text)
    {
        if (!field()->isReadOnly())
            field()->setText(text);
    }
};

// Read-only text, as a read-only text browser shows itself: a reading caret
// and no selection.
class DocumentAccessible : public QAccessibleWidget, public SegmentAnswers {
public:
    explicit DocumentAccessible(widgets::DocumentView* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spoken();
        if (t == QAccessible::Description)
            if (const FormulaSpan* f = view()->formulaAtCaret())
                return QStringLiteral("Formula %1 di %2. %3.")
                    .arg(view()->formulaNumber(*f))
                    .arg(view()->read().formulas.size())
                    .arg(f->reading);
        return QAccessibleWidget::text(t);
    }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return view()->caret(); }
    void setCursorPosition(int position) override { view()->setCaret(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return textBetween(spoken(), startOffset, endOffset);
    }
    int characterCount() const override { return int(spoken().size()); }
    QRect characterRect(int offset) const override
    {
        return onScreen(view(), view()->characterRect(offset));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return view()->offsetAt(view()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    // The look of the run at the offset, in the names and forms that Qt's
    // bridge turns into AT-SPI's ("color" into "fg-color", "18pt" into
    // "18"): a value it cannot read would be lost or stop the rest.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const std::vector<LookRun>& looks = view()->read().looks;
        if (offset == -1)
            offset = characterCount();
        const auto run = std::find_if(looks.begin(), looks.end(),
                                      [&](const LookRun& r) { return offset < r.end; });
        if (offset < 0 || run == looks.end()) {
            *startOffset = *endOffset = std::clamp(offset, 0, characterCount());
            return {};
        }
        *startOffset = run->start;
        *endOffset = run->end;
        const TextLook& l = run->look;
        return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;"
                              "color:rgb(%5,%6,%7);")
            .arg(l.family, QString::number(l.pointSize), l.bold ? u"700" : u"400",
                 l.italic ? u"italic" : u"normal")
            .arg(qRed(l.colour))
            .arg(qGreen(l.colour))
            .arg(qBlue(l.colour));
    }

private:
    widgets::DocumentView* view() const { return static_cast<widgets::DocumentView*>(widget()); }
    const QString& spoken() const { return view()->spokenText(); }
};

// A message box holds the program until it is answered: it says so.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const QMessageBox*>(widget());
        if (t == QAccessible::Value)
            return box->text();
        if (t == QAccessible::Help)
            return box->informativeText();
        const QString s = QAccessibleWidget::text(t);
        return t == QAccessible::Name && s.isEmpty() ? box->text() : s;
    }
};

// The row of a box's buttons hands its focus to a button: the button is
// focused, not the row as well.
class ButtonRowAccessible : public QAccessibleWidget {
public:
    explicit ButtonRowAccessible(QDialogButtonBox* row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = QApplication::focusWidget() == widget();
        return s;
    }
};

// An option button, as Qt's own shows itself, but for its label: Qt gives
// each option its frame's caption as its label, and Orca, which already
// names the frame as the options' context, said the caption twice.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(widgets::OptionWidget* option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction())
            option()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto all = QAccessibleWidget::relations(match);
        const QObject* frame = option()->parent();
        all.removeIf([frame](const auto& r) {
            return (r.second & QAccessible::Label) && r.first->object() == frame;
        });
        return all;
    }

private:
    widgets::OptionWidget* option() const { return static_cast<widgets::OptionWidget*>(widget()); }
};

QString& programTitle()
{
    static QString title;
    return title;
}

// The program by its title, not by the desktop id its windows carry.
class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return programTitle();
        return QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* factory(const QString& key, QObject* object)
{
    if (object == QCoreApplication::instance())
        return new ApplicationAccessible;
    // The program's windows are plain widgets: Qt would call them a client
    // area, where a screen reader expects a window.
    if (key == u"QWidget" && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (auto* field = dynamic_cast<widgets::Field*>(object))
        return new FieldAccessible(field);
    if (auto* bar = dynamic_cast<widgets::HBar*>(object))
        return new BarAccessible(bar);
    if (auto* view = dynamic_cast<widgets::DocumentView*>(object))
        return new DocumentAccessible(view);
    if (auto* drawing = dynamic_cast<widgets::DrawingView*>(object))
        return new QAccessibleWidget(drawing, QAccessible::Graphic);
    if (auto* box = qobject_cast<QMessageBox*>(object))
        return new MessageBoxAccessible(box);
    if (auto* row = qobject_cast<QDialogButtonBox*>(object))
        return new ButtonRowAccessible(row);
    if (auto* option = dynamic_cast<widgets::OptionWidget*>(object))
        return new OptionAccessible(option);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces(const QString& title)
{
    programTitle() = title;
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
    guardAccessibilityBridge();
}

} // namespace forms
