#pragma once

#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace forms {

// A small tree of typeset mathematics: rows of symbols, fractions, scripts,
// braces and bars.
struct MathNode {
    enum class Kind { Row, Symbol, Fraction, Scripts, Brace, Bar };
    enum class Style { Variable, Upright, Greek };

    Kind kind = Kind::Row;
    Style style = Style::Upright;
    QString text;                                  // Symbol
    std::vector<std::shared_ptr<MathNode>> items;  // Row items, Brace lines
    std::shared_ptr<MathNode> a;                   // numerator, base, barred body
    std::shared_ptr<MathNode> b;                   // denominator, superscript
    std::shared_ptr<MathNode> c;                   // subscript
};

std::shared_ptr<MathNode> parseMath(const QJsonValue& value);

struct MathBox {
    double width = 0;
    double ascent = 0;  // above the base line
    double descent = 0; // below it
};

// Lays out and paints a formula at a base point; sizes in pixels, the
// formula's base size in points.
MathBox measureMath(const MathNode& node, double pointSize);
void paintMath(QPainter& painter, const MathNode& node, double pointSize, QPointF baseLeft);

} // namespace forms
