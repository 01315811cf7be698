#pragma once

#include "Canvas.h"
#include "Document.h"
#include "Surface.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace forms {

class Form;
class FormWidget;

// Places and sizes in twips, 1/1440 inch: (left, top) and width x height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

int twipsToPixels(int twips, double dpi = 96.0);

// The one look of every window, light whatever the desktop's theme.
QPalette lightPalette();

// How wide a message box must be so that its caption shows whole.
int messageBoxMinimumWidth(const QString& caption);

// A font of the windows by its classic name.
QFont font(const QString& family, double points, bool bold = false);

using Handler = std::function<void()>;

// What the program shares between its windows: the application's title, the
// message box and the end of the program. One per program run; tests make
// their own and observe messages and the end through the sinks.
class Runtime {
public:
    explicit Runtime(QString title);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const QString& Title() const { return title_; }

    // Modal, one OK button, no icon, the title as caption; returns after OK.
    void MsgBox(const QString& text, const Form* owner = nullptr);
    using MessageSink = std::function<void(const QString& text, const QString& caption)>;
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

    // Closes every window at once; no handler runs after it.
    void End();
    bool Ended() const { return ended_; }
    void setEndSink(Handler sink) { endSink_ = std::move(sink); }

    // Runs a handler unless the program has ended.
    void dispatch(const Handler& handler) const;

    const Form* activeForm() const { return active_; }

private:
    friend class Form;
    void add(Form* form) { forms_.push_back(form); }
    void remove(Form* form);
    bool becameActive(Form* form);

    QString title_;
    MessageSink messageSink_;
    Handler endSink_;
    bool ended_ = false;
    std::vector<Form*> forms_;
    Form* active_ = nullptr;
};

class Control {
public:
    virtual ~Control() = default;
    const QString& Name() const { return name_; }
    bool Visible() const;
    void setVisible(bool visible);
    int TabIndex() const { return tabIndex_; }
    QWidget* widget() const { return widget_; }

    // The accessible name comes from the caption; a description adds what it
    // does not say.
    void setDescription(const QString& text);

protected:
    Control(QString name, int tabIndex) : name_(std::move(name)), tabIndex_(tabIndex) {}
    void attach(QWidget* widget, QWidget* parent, const TwipsRect& place, double dpi);

private:
    QString name_;
    int tabIndex_;
    QWidget* widget_ = nullptr;
    bool visible_ = true;
};

class Container;

class CommandButton : public Control {
public:
    Handler Click;
    QString Caption() const;

private:
    friend class Container;
    CommandButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                  const TwipsRect& place, int tabIndex, double dpi);
};

class Label : public Control {
public:
    QString Caption() const;
    void setForeColor(QColor colour);

private:
    friend class Container;
    Label(QWidget* parent, QString name, const QString& caption, const TwipsRect& place,
          const QFont& font, double dpi);
};

class TextBox : public Control {
public:
    QString Text() const;
    void setText(const QString& text);
    QColor BackColor() const;
    void setBackColor(QColor colour);

private:
    friend class Container;
    TextBox(QWidget* parent, QString name, const QString& text, const TwipsRect& place,
            int tabIndex, double dpi);
};

class OptionButton : public Control {
public:
    Handler Click;
    bool Value() const;
    // Sets the state without raising Click.
    void setValue(bool on);
    QString Caption() const;

private:
    friend class Container;
    OptionButton(Runtime& rt, QWidget* parent, QString name, const QString& caption,
                 const TwipsRect& place, int tabIndex, double dpi);
};

class HScrollBar : public Control {
public:
    Handler Change;
    int Value() const;
    void setValue(int value);
    int Min() const;
    int Max() const;

private:
    friend class Container;
    HScrollBar(Runtime& rt, QWidget* parent, QString name, const TwipsRect& place, int min,
               int max, int value, int step, int tabIndex, double dpi);
};

class DocumentArea : public Control {
public:
    // Shown from the area's top-left corner, clipped to the area.
    const Document& document() const;

private:
    friend class Container;
    DocumentArea(QWidget* parent, QString name, Document document, const TwipsRect& place,
                 int tabIndex, bool border, QColor background, double dpi);
};

class Frame;

// A window or a frame: what controls are placed in.
class Container {
public:
    virtual ~Container() = default;

    CommandButton& addCommandButton(QString name, const QString& caption, TwipsRect place,
                                    int tabIndex);
    Label& addLabel(QString name, const QString& caption, TwipsRect place, QFont font = {});
    TextBox& addTextBox(QString name, const QString& text, TwipsRect place, int tabIndex);
    OptionButton& addOptionButton(QString name, const QString& caption, TwipsRect place,
                                  int tabIndex);
    HScrollBar& addHScrollBar(QString name, TwipsRect place, int min, int max, int value,
                              int step, int tabIndex);
    Frame& addFrame(QString name, const QString& caption, TwipsRect place);
    DocumentArea& addDocumentArea(QString name, Document document, TwipsRect place,
                                  int tabIndex, bool border, QColor background);

protected:
    Container(Form& form, QWidget* widget) : form_(form), widget_(widget) {}
    template <class T> T& keep(T* control);

    Form& form_;
    QWidget* widget_;
};

class Frame : public Control, public Container {
private:
    friend class Container;
    Frame(Form& form, QWidget* parent, QString name, const QString& caption,
          const TwipsRect& place, double dpi);
};

enum class WindowState { Normal, Maximized };

// A top-level window with its controls and its drawing surface. Windows are
// never hidden, closed or recreated: Show brings one to the front.
class Form : public Container {
public:
    Form(Runtime& runtime, const QString& caption, int clientWidthTwips, int clientHeightTwips,
         WindowState state);
    ~Form() override;

    Runtime& runtime() const { return rt_; }
    QString Caption() const;
    WindowState State() const { return state_; }

    void Show();
    bool Shown() const { return shown_; }

    // Runs when the window becomes the program's active window.
    Handler Activate;
    int activations() const { return activations_; }

    Canvas& surface();
    const Surface& kept() const;
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }

    // Accessible description of what the surface shows.
    void setSurfaceDescription(const QString& text);

    QWidget* widget() const;
    double dpi() const;

private:
    friend class Container;
    friend class FormWidget;
    friend class Runtime;

    void registerControl(std::unique_ptr<Control> control);
    void applyTabOrder();
    void windowActivated();
    void tryActivate();
    void repaintSurface();
    void surfaceResized();

    Runtime& rt_;
    WindowState state_;
    QSize designSize_;
    std::unique_ptr<FormWidget> widget_;
    std::unique_ptr<Surface> surface_;
    std::vector<std::unique_ptr<Control>> controls_;
    bool autoRedraw_ = false;
    bool shown_ = false;
    bool pending_ = false;
    bool resizedSinceShow_ = false;
    int activations_ = 0;
};

} // namespace forms
