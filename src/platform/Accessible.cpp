// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessible.h"

#include "NumberText.h"
#include "Widgets.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace forms {

namespace {

class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BarAccessible(widgets::HBar* bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    // Qt asks here for the extra interfaces an object offers. The cast to the value interface
    // comes before the conversion to void*, because with two base classes that part of the object
    // has an address of its own, and a bare `this` would hand Qt the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return numberToText(bar()->spokenValue());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->spokenValue(); }
    // A reader sends back a value as it was spoken, while the bar is set by position, so
    // positionFor turns one into the other first.
    void setCurrentValue(const QVariant& value) override
    {
        bar()->setValue(bar()->positionFor(value.toDouble()));
    }
    // The range is told in spoken values, like the current value. Taking the larger of the two
    // keeps the current value inside the range when it lies beyond what the last position speaks;
    // minimumValue does the same at the other end.
    QVariant maximumValue() const override
    {
        return std::max(bar()->spokenAt(bar()->maximum()), bar()->spokenValue());
    }
    QVariant minimumValue() const override
    {
        return std::min(bar()->spokenAt(bar()->minimum()), bar()->spokenValue());
    }
    QVariant minimumStepSize() const override { return bar()->spokenStep(); }

private:
    widgets::HBar* bar() const { return static_cast<widgets::HBar*>(widget()); }
};

// Read-only text, as a read-only text browser shows itself: a reading caret
// and no selection.
class DocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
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
        // The role given to the base class is editable text, so this flag is what tells a reader
        // that the text cannot be changed.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spoken();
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
    // The start is clamped into the text, then the end between the start and the text's length, so
    // the count passed to mid is never negative. A negative end means the end of the text. With
    // ten characters, (4, -1) gives the last six and (8, 3) an empty string.
    QString text(int startOffset, int endOffset) const override
    {
        const QString& s = spoken();
        startOffset = std::clamp(startOffset, 0, int(s.size()));
        endOffset =
            endOffset < 0 ? int(s.size()) : std::clamp(endOffset, startOffset, int(s.size()));
        return s.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(spoken().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }

private:
    widgets::DocumentView* view() const { return static_cast<widgets::DocumentView*>(widget()); }
    const QString& spoken() const { return view()->spokenText(); }
};

// Shared by installAccessibleInterfaces, which writes it, and ApplicationAccessible, which reads
// it when asked for a name. The factory is a plain function and cannot carry the title itself.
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

// Null leaves the object to Qt's other factories. The custom widgets are found by their type,
// whatever the key.
QAccessibleInterface* factory(const QString& key, QObject* object)
{
    if (object == QCoreApplication::instance())
        return new ApplicationAccessible;
    // The program's windows are plain widgets: Qt would call them a client
    // area, where a screen reader expects a window.
    if (key == u"QWidget" && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (auto* bar = dynamic_cast<widgets::HBar*>(object))
        return new BarAccessible(bar);
    if (auto* view = dynamic_cast<widgets::DocumentView*>(object))
        return new DocumentAccessible(view);
    return nullptr;
}

} // namespace

// A later call replaces the title but does not install the factory again.
void installAccessibleInterfaces(const QString& title)
{
    programTitle() = title;
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}

} // namespace forms
