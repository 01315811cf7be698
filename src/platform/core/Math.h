// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace forms {

// A small tree of typeset mathematics: rows of symbols, fractions, scripts,
// braces and bars.
struct MathNode {
    enum class Kind { Row, Symbol, Fraction, Scripts, Brace, Bar };
    // Variables in italic, function names and digits upright ("sen" italic),
    // Greek upright, relations and operators upright with space around them.
    enum class Style { Variable, Upright, Function, ItalicFunction, Greek, Relation };

    Kind kind = Kind::Row;
    Style style = Style::Upright;
    QString text;                                 // Symbol
    std::vector<std::shared_ptr<MathNode>> items; // Row items, Brace lines
    std::shared_ptr<MathNode> a;                  // numerator, base, barred body
    std::shared_ptr<MathNode> b;                  // denominator, superscript
    std::shared_ptr<MathNode> c;                  // subscript
};

// A formula written as JSON: a string is a row in a linear notation
// ("q^2 cos^2 α", "α_1"), an array a row of parts, and objects are
// {"num", "den"}, {"base", "sup", "sub"}, {"brace": [lines]}, {"bar": body}.
std::shared_ptr<MathNode> parseMath(const QJsonValue& value);

struct MathBox {
    double width = 0;
    double ascent = 0;  // above the base line, as lines are stacked
    double descent = 0; // below it
    // How far the drawn glyphs and rules really reach: letters without
    // ascenders stay well below the font's ascent.
    double inkAscent = 0;
    double inkDescent = 0;
};

// Sizes in pixels at `dpi` for a base size in points; the same dpi as the
// document that holds the formula.
MathBox measureMath(const MathNode& node, double pointSize, double dpi = 96.0);
void paintMath(QPainter& painter, const MathNode& node, double pointSize, QPointF baseLeft,
               double dpi = 96.0);

// The formula read aloud, in Italian words: "x uguale q coseno alfa", with
// no mark that a screen reader would speak but commas.
QString spokenMath(const MathNode& node);

// The formula as it is written, in a line of Unicode symbols: scripts as
// sub- and superscript digits where there are some ("α₁", "q²"), a fraction
// with a slash, a bar as a macron before what it covers, a brace's lines
// after "{" and between commas. `italic`, when given, is filled with whether
// each character of the text is set in italics.
QString writtenMath(const MathNode& node, std::vector<bool>* italic = nullptr);

} // namespace forms
