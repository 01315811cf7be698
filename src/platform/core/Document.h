// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

class QPainter;

namespace forms {

struct MathNode;

// A stretch of text in one font and colour.
struct Run {
    QString text;
    QString family = QStringLiteral("Courier New");
    double pointSize = 12.0;
    bool italic = false;
    bool bold = false;
    QRgb colour = qRgb(0, 0, 0);
    // Where the run starts, in twips from the document's left, like a tab
    // stop; -1 where it just follows what stands before it.
    int atTwips = -1;

    // At the resolution of a layout.
    QFont font(double dpi = 96.0) const;
};

// A typeset formula set inline; its box is given in twips as it stands in the
// text, lowered below the base line by `lowered`.
struct Formula {
    std::shared_ptr<const MathNode> root;
    int widthTwips = 0;
    int heightTwips = 0;
    int loweredTwips = 0;
    int atTwips = -1;
    // How far the text goes on after it, where that differs from its box.
    int advanceTwips = -1;
    double pointSize = 12.0; // of the formula's own text
};

// Where a formula is drawn inside its box: placed at (x, baseline) of its
// line, centred down the box and scaled down when it would not fit.
struct FormulaPlacement {
    QRectF box;   // the formula's box in the text, pixels
    QRectF ink;   // what the formula covers
    QPointF base; // the formula's own base point
    double scale = 1;
};
FormulaPlacement placeFormula(const Formula& formula, double x, double baseline, double dpi = 96.0);

using Inline = std::variant<Run, Formula>;

struct Paragraph {
    int indentTwips = 0;
    // Font of an empty paragraph, which still takes a line.
    Run empty;
    std::vector<Inline> items;
};

struct Document {
    int widthTwips = 0;
    int heightTwips = 0;
    // The area it is typeset for, when it is made for one; its picture is
    // rendered for that area.
    QSize areaTwips;
    std::vector<Paragraph> paragraphs;
    // The document rendered beforehand at 96 dpi and a device pixel ratio
    // of 1 for an area of the picture's size, when there is one: shown as
    // it is instead of laying the document out again.
    QImage picture;
};

// Reads a document held as JSON (see docs/); an unreadable one is empty. A
// picture beside it ("title.json", "title.pixels") is its rendering beforehand.
Document loadDocument(const QString& path);

// How a stretch of the read text is set, as a screen reader tells it.
struct TextLook {
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
    QRgb colour = qRgb(0, 0, 0);
    bool operator==(const TextLook&) const = default;
};
struct LookRun {
    int start = 0; // [start, end) of the read text
    int end = 0;
    TextLook look;
};
// A formula's place in the read text, and the formula in words.
struct FormulaSpan {
    int start = 0;
    int end = 0;
    QString reading;
};

// The document as a screen reader reads it: a line for each paragraph that
// says something, blanks collapsed, its formulas written in symbols (so
// that they can be spelt as they are written) and read in words beside.
struct ReadDocument {
    QString text;
    std::vector<LookRun> looks; // the whole text, in order
    std::vector<FormulaSpan> formulas;
};
ReadDocument readDocument(const Document& document);
QString spokenText(const Document& document);

// One laid-out piece: a word with its blanks, or a formula.
struct PlacedPiece {
    const Inline* item = nullptr;
    QString text; // for runs
    double x = 0; // left edge, pixels from the document's left
    double width = 0;
};

struct PlacedLine {
    double baseline = 0; // pixels from the document's top
    double ascent = 0;
    double descent = 0;
    std::vector<PlacedPiece> pieces;
    QString text() const;
};

struct DocumentLayout {
    double dpi = 96;
    std::vector<PlacedLine> lines;
    double twips(double pixels) const { return pixels * 1440.0 / dpi; }
};

DocumentLayout layoutDocument(const Document& document, double dpi = 96.0);

// The read text with the box of each of its characters where the layout
// places it, in pixels from the document's top-left corner: a formula's
// symbols share out its box; a line break sits after the line it ends.
struct SpokenDocument {
    QString text;
    std::vector<QRectF> boxes;
};
SpokenDocument spokenDocument(const Document& document, const DocumentLayout& layout);
void paintDocument(QPainter& painter, const DocumentLayout& layout);

// The document on its background, from the top-left corner, clipped to an
// area of `size` logical pixels.
QImage renderDocument(const DocumentLayout& layout, QSize size, qreal dpr, QRgb background);

} // namespace forms
