// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Activation.h"
#include "Canvas.h"
#include "Controls.h"
#include "Runtime.h"
#include "Surface.h"

#include <QSize>
#include <QSizeF>
#include <memory>
#include <vector>

class QGroupBox;
class QWidget;

namespace forms {

class Form;
class Frame;
class FormWidget;
namespace widgets {
class DrawingView;
}

// What each control is made with, named as its window's table names it.
struct CommandButtonFields {
    QString name;
    QString caption;
    TwipsRect place;
    int tabIndex;
};

struct LabelFields {
    QString name;
    QString caption;
    TwipsRect place;
    QFont font = {}; // empty: the application's font
};

struct TextBoxFields {
    QString name;
    QString text;
    TwipsRect place;
    int tabIndex;
};

struct OptionButtonFields {
    QString name;
    QString caption;
    TwipsRect place;
    int tabIndex;
};

struct HScrollBarFields {
    QString name;
    TwipsRect place;
    int min;
    int max;
    int value;
    int smallChange; // an arrow's step
    int largeChange; // a click on the track's step
    int tabIndex;
};

struct FrameFields {
    QString name;
    QString caption;
    TwipsRect place;
};

struct DocumentAreaFields {
    QString name;
    Document document;
    TwipsRect place;
    int tabIndex;
    bool border;
    QColor background;
};

// A window or a frame: what controls are placed in. The window owns them all.
class Container {
public:
    virtual ~Container() = default;

    CommandButton& addCommandButton(CommandButtonFields f);
    Label& addLabel(LabelFields f);
    TextBox& addTextBox(TextBoxFields f);
    OptionButton& addOptionButton(OptionButtonFields f);
    HScrollBar& addHScrollBar(HScrollBarFields f);
    Frame& addFrame(FrameFields f);
    DocumentArea& addDocumentArea(DocumentAreaFields f);

protected:
    Container(Form& form, QWidget* widget) : form_(form), widget_(widget) {}
    template <class T> T& keep(std::unique_ptr<T> control);

    Form& form_;
    QWidget* widget_;
};

class Frame : public Control, public Container {
public:
    Frame(Form& form, QWidget* parent, QString name, const QString& caption, const TwipsRect& place,
          double dpi);

private:
    Frame(Form& form, QWidget* parent, QString name, QGroupBox* box, const TwipsRect& place,
          double dpi);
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
    Activation& activation() { return activation_; }
    int activations() const { return activation_.count(); }
    // An activation has begun and waits for the window to be ready.
    bool activationPending() const { return activation_.state() == Activation::State::Waiting; }

    // What the window's handlers draw on.
    Canvas& surface();
    // The same drawing as kept, in pixels.
    const Surface& drawing() const;
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }

    // The window's accessible description: what it is for, then what its
    // surface shows.
    void setDescription(const QString& text);
    void setSurfaceDescription(const QString& text);
    // The drawing as an object of its own, an image that a screen reader
    // reads again at will; never a tab stop.
    void setDrawingDescription(const QString& name, const QString& description);

    QWidget* widget() const;
    // The resolution its twips are laid out at: the screen's, or less where
    // the window would not fit the screen at the screen's.
    double dpi() const;
    // The screen the window is on, in pixels and, as far as the screen
    // tells, in millimetres; empty sizes where there is none.
    QSize screenPixels() const;
    QSizeF screenMillimetres() const;

    // Brings what was drawn to the screen at the next paint.
    void repaintSurface();
    // Another of the program's windows has become the active one; whether
    // it covers this one whole.
    void deactivated(bool covered);
    // Maximized, so that it covers the program's other windows on its screen.
    bool coversScreen() const;

private:
    friend class Container; // controls are registered with their window

    void registerControl(std::unique_ptr<Control> control);
    void applyTabOrder();
    void windowActivated(bool byShow);
    bool ready() const;
    bool fitsFrame();
    void layOut(double dpi);
    void surfaceResized();

    Runtime& rt_;
    WindowState state_;
    double dpi_; // the layout's resolution
    QSize designTwips_;
    QSize designSize_;
    bool frameFitted_ = false;
    bool laidOutMaximized_ = false;
    // Before the widget: it outlives the widget's last events.
    Activation activation_;
    std::unique_ptr<FormWidget> widget_;
    std::unique_ptr<Surface> surface_;
    widgets::DrawingView* drawingView_ = nullptr; // the widget's child
    std::vector<std::unique_ptr<Control>> controls_;
    QString purpose_, drawing_; // the accessible description's two parts
    bool autoRedraw_ = false;
    bool shown_ = false;
};

} // namespace forms
