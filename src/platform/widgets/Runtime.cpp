// SPDX-License-Identifier: GPL-3.0-or-later
#include "Runtime.h"

#include "Accessible.h"
#include "Fonts.h"
#include "Form.h"
#include "ScrollBarStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>

namespace forms {

QFont font(const QString& family, double points, bool bold)
{
    QFont f(freeFamily(family));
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
        width = std::max(width, fm.horizontalAdvance(caption) + 8 * fm.height());
    }
    return width;
}

QPalette lightPalette()
{
    // Fixed colours: a style's standard palette follows the desktop's theme.
    const QColor window(239, 239, 239), text(Qt::black), base(Qt::white);
    const QColor dark = window.darker(150), mid = window.darker(130);
    const QColor greyText(120, 120, 120); // 4.5 : 1 on the window colour
    QPalette p(text, window, window.lighter(150), dark, mid, text, base);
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
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return p;
}

// ---- runtime ---------------------------------------------------------------

Runtime::Runtime(QString title) : title_(std::move(title))
{
    // The windows' colours are chosen for a light window: one light look of
    // our own, whatever the desktop's theme, for Qt's dialogs and menus too.
    if (!dynamic_cast<widgets::ScrollBarStyle*>(QApplication::style()))
        QApplication::setStyle(new widgets::ScrollBarStyle);
    QApplication::setPalette(lightPalette());
    QFont base(freeFamily(QStringLiteral("MS Sans Serif")));
    base.setPointSizeF(8.0);
    QApplication::setFont(base);
    installAccessibleInterfaces(title_);
}

Runtime::~Runtime() = default;

void Runtime::MsgBox(const QString& text, const Form* owner, const QString& spoken)
{
    if (ended_)
        return;
    if (messageSink_) {
        messageSink_(text, title_);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title_, text, QMessageBox::Ok,
                    owner ? owner->widget() : nullptr);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
        // Where the box has a description, Orca 48 speaks it in place of
        // the message; the focused button's is spoken after the message by
        // Orca 43 and 48 alike.
        ok->setAccessibleDescription(spoken);
    }
    // Wide enough that the window manager need not cut the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(messageBoxMinimumWidth(title_), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

void Runtime::End()
{
    if (ended_)
        return;
    ended_ = true;
    const std::vector<Form*> forms = forms_;
    for (Form* form : forms)
        form->activation().cancel();
    for (Form* form : forms)
        form->widget()->close();
    if (endSink_)
        endSink_();
    else
        QCoreApplication::exit(0);
}

void Runtime::dispatch(const Handler& handler) const
{
    if (ended_ || !handler)
        return;
    handler();
    // A window the handler showed, already shown at its final size, is
    // activated next, before the window system's events are handled: what
    // its activation draws reaches the screen with the window itself.
    for (std::size_t i = 0; i < forms_.size() && !ended_; ++i)
        forms_[i]->activation().tryNow();
    // What the handlers drew reaches the screen at the next paint.
    for (Form* form : forms_)
        if (form->Shown())
            form->repaintSurface();
}

void Runtime::remove(Form* form)
{
    std::erase(forms_, form);
    if (active_ == form)
        active_ = nullptr;
    if (claimed_ == form)
        claimed_ = nullptr;
}

bool Runtime::becameActive(Form* form, bool byShow)
{
    if (byShow) {
        // The program made it its active window; the window system will say
        // so later, and may first report windows it activated before.
        claimed_ = form;
        claimedAt_.start();
    } else if (claimed_) {
        if (form != claimed_ && claimedAt_.elapsed() < kClaimMs)
            return false; // an earlier activation, reported late
        claimed_ = nullptr;
    }
    // Focus coming back from a message box or another program finds the same
    // window active: that is no activation.
    if (active_ == form)
        return false;
    // A window that covers the screen covers the one before whatever its size:
    // the title window too gives its buffer back.
    if (active_)
        active_->deactivated(form->coversScreen());
    active_ = form;
    return true;
}
} // namespace forms
