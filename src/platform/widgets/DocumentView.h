// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"

#include <QFrame>
#include <optional>

namespace forms::widgets {

// A document, drawn once for its size and then copied, with what a screen
// reader needs: its spoken text, a reading caret and where each character is.
class DocumentView : public QFrame {
public:
    DocumentView(QWidget* parent, Document document, bool border, QColor background, double dpi)
        : QFrame(parent), document_(std::move(document)), background_(background), dpi_(dpi)
    {
        setFrameStyle(border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setLineWidth(1);
    }
    const Document& document() const { return document_; }
    // Laid out and drawn again at the window's new resolution.
    void setDpi(double dpi)
    {
        if (dpi == dpi_)
            return;
        dpi_ = dpi;
        layout_.reset();
        boxes_.reset();
        rendered_ = QImage();
        update();
    }
    // The document as a screen reader reads it, and where its reading
    // caret stands: the arrow keys move it by character and line, with Ctrl
    // by word. While the view has the focus, the caret and its line are
    // marked over the document; without the focus the document is as drawn.
    const ReadDocument& read() const
    {
        if (!read_)
            read_ = readDocument(document_);
        return *read_;
    }
    const QString& spokenText() const { return read().text; }
    int caret() const { return caret_; }
    void setCaret(int offset);
    // The formula the caret is in, or null.
    const FormulaSpan* formulaAtCaret() const;
    // Which formula of the document it is, from 1.
    int formulaNumber(const FormulaSpan& formula) const
    {
        return int(&formula - read().formulas.data()) + 1;
    }
    // Where a character of the spoken text stands, in the view's own
    // coordinates (empty outside the text), and which one stands at a point.
    QRect characterRect(int offset);
    int offsetAt(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The document is fixed: laid out and drawn once for a size and a
    // device pixel ratio, then only copied.
    const QImage& rendering();

    void keyPressEvent(QKeyEvent* e) override;
    void paintReadingMark(QPainter& p);
    const DocumentLayout& layout();
    const SpokenDocument& spokenBoxes();

    Document document_;
    mutable std::optional<ReadDocument> read_;
    int caret_ = 0;
    QColor background_;
    double dpi_; // of the window's layout
    std::optional<DocumentLayout> layout_;
    std::optional<SpokenDocument> boxes_; // only once a screen reader asks
    QImage rendered_;
};

} // namespace forms::widgets
