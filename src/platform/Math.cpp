/*
 * Turns a JSON description of a formula into a tree of nodes, then measures or paints that tree.
 * parseMath builds the tree recursively, and measureMath and paintMath both walk it through
 * layout, the former without a painter. A layout call returns a box around a base line, and the
 * parent node places its children from their boxes. Where a child's place depends on its own size,
 * it is measured first and painted in a second call.
 */
#include "Math.h"

#include "Document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace forms {

namespace {

using Node = MathNode;
using Kind = MathNode::Kind;

std::shared_ptr<Node> symbol(const QString& text, Node::Style style)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Symbol;
    n->text = text;
    n->style = style;
    return n;
}

// Only variables are italic; Greek and upright symbols get the same plain face. Measuring and
// painting must use this same font, or widths would not match the drawn text.
QFont fontFor(const Node& n, double pointSize)
{
    installFontSubstitutions();
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(pointSize);
    f.setItalic(n.style == Node::Style::Variable);
    return f;
}

// Size of a script relative to its base. It compounds when nested: a 10 point base has 7 point
// scripts, and a script on one of those is 4.9 points.
constexpr double kScript = 0.7;

} // namespace

std::shared_ptr<MathNode> parseMath(const QJsonValue& value)
{
    if (value.isString()) {
        // A plain string is a row of symbols: letters are variables, the rest upright.
        auto row = std::make_shared<Node>();
        // The bound 0x370 is where the Greek block starts, so Greek letters stay upright. "x+1"
        // becomes an italic x followed by an upright + and 1.
        for (const QChar c : value.toString())
            row->items.push_back(symbol(QString(c), c.isLetter() && c.unicode() < 0x370
                                                        ? Node::Style::Variable
                                                        : Node::Style::Upright));
        return row;
    }
    if (value.isArray()) {
        auto row = std::make_shared<Node>();
        for (const QJsonValue& v : value.toArray())
            row->items.push_back(parseMath(v));
        return row;
    }
    // Anything that is not an object, a missing key's value included, becomes an empty object here
    // and so an empty row. The result is therefore never null, and layout can follow items and
    // required children without a check.
    const QJsonObject o = value.toObject();
    auto n = std::make_shared<Node>();
    // Where several keys are present, the order of the tests decides: var wins over greek, and
    // greek over op. A symbol from op keeps the default upright style.
    if (o.contains(u"var") || o.contains(u"op") || o.contains(u"greek")) {
        n->kind = Kind::Symbol;
        if (o.contains(u"var")) {
            n->text = o.value(u"var").toString();
            n->style = Node::Style::Variable;
        } else if (o.contains(u"greek")) {
            n->text = o.value(u"greek").toString();
            n->style = Node::Style::Greek;
        } else {
            n->text = o.value(u"op").toString();
        }
    } else if (o.contains(u"num")) {
        n->kind = Kind::Fraction;
        n->a = parseMath(o.value(u"num"));
        n->b = parseMath(o.value(u"den"));
    } else if (o.contains(u"base")) {
        n->kind = Kind::Scripts;
        n->a = parseMath(o.value(u"base"));
        // Absent scripts leave their pointers null, which is how layout knows to skip them.
        if (o.contains(u"sup"))
            n->b = parseMath(o.value(u"sup"));
        if (o.contains(u"sub"))
            n->c = parseMath(o.value(u"sub"));
    } else if (o.contains(u"brace")) {
        n->kind = Kind::Brace;
        for (const QJsonValue& v : o.value(u"brace").toArray())
            n->items.push_back(parseMath(v));
    } else if (o.contains(u"bar")) {
        n->kind = Kind::Bar;
        n->a = parseMath(o.value(u"bar"));
    }
    return n;
}

namespace {

// One routine both measures and paints, so the two never disagree.
MathBox layout(const Node& n, double pt, QPainter* p, QPointF at)
{
    switch (n.kind) {
    case Kind::Symbol: {
        const QFont f = fontFor(n, pt);
        const QFontMetricsF fm(f);
        if (p) {
            p->setFont(f);
            p->drawText(at, n.text);
        }
        return {fm.horizontalAdvance(n.text), fm.ascent(), fm.descent()};
    }
    case Kind::Row: {
        MathBox box;
        for (const auto& item : n.items) {
            // An item starts where the widths so far end, all on one base line. The row is as tall
            // and as deep as its extremes, and an empty row measures zero.
            const MathBox b = layout(*item, pt, p, at + QPointF(box.width, 0));
            box.width += b.width;
            box.ascent = std::max(box.ascent, b.ascent);
            box.descent = std::max(box.descent, b.descent);
        }
        return box;
    }
    case Kind::Fraction: {
        const MathBox num = layout(*n.a, pt, nullptr, {});
        const MathBox den = layout(*n.b, pt, nullptr, {});
        // The fraction line lies at axis above the base line, with gap kept free on either side.
        // At pt 20 that is 6 and 3: a numerator with descent 4 gets its base line at -13, so its
        // bottom is at -9, 3 above the line at -6.
        const double axis = pt * 0.3, gap = pt * 0.15, pad = pt * 0.15;
        const double w = std::max(num.width, den.width) + 2 * pad;
        if (p) {
            layout(*n.a, pt, p, at + QPointF((w - num.width) / 2, -axis - gap - num.descent));
            layout(*n.b, pt, p, at + QPointF((w - den.width) / 2, -axis + gap + den.ascent));
            p->drawLine(at + QPointF(pad / 2, -axis), at + QPointF(w - pad / 2, -axis));
        }
        return {w, axis + gap + num.descent + num.ascent, -axis + gap + den.ascent + den.descent};
    }
    case Kind::Scripts: {
        // The base can be painted at once, since the scripts don't move it; its box then tells
        // where they go.
        const MathBox base = layout(*n.a, pt, p, at);
        double w = 0, asc = base.ascent, desc = base.descent;
        if (n.b) {
            const MathBox sup = layout(*n.b, pt * kScript, nullptr, {});
            const double raise = base.ascent * 0.45;
            if (p)
                layout(*n.b, pt * kScript, p, at + QPointF(base.width, -raise));
            w = std::max(w, sup.width);
            asc = std::max(asc, raise + sup.ascent);
        }
        if (n.c) {
            const MathBox sub = layout(*n.c, pt * kScript, nullptr, {});
            const double drop = base.descent * 0.9;
            if (p)
                layout(*n.c, pt * kScript, p, at + QPointF(base.width, drop));
            w = std::max(w, sub.width);
            desc = std::max(desc, drop + sub.descent);
        }
        // Both scripts start at the right edge of the base, one above the other, so only the wider
        // one adds to the width.
        return {base.width + w, asc, desc};
    }
    case Kind::Brace: {
        // All lines are measured before painting, because the brace's top depends on their total
        // height.
        std::vector<MathBox> lines;
        double h = 0, w = 0;
        for (const auto& line : n.items) {
            lines.push_back(layout(*line, pt, nullptr, {}));
            h += lines.back().ascent + lines.back().descent;
            w = std::max(w, lines.back().width);
        }
        const double braceWidth = pt * 0.6, axis = pt * 0.3;
        // Centres the stack on the same axis as a fraction line. At pt 20, two lines of height 20
        // give h 40 and top -26, so the box has ascent 26 and descent 14, with its middle at -6.
        const double top = -axis - h / 2;
        if (p) {
            // A left brace drawn as two mirrored curves meeting at a point.
            const double x0 = at.x() + braceWidth * 0.75, xm = at.x() + braceWidth * 0.1;
            const double y0 = at.y() + top, y1 = at.y() + top + h, ym = (y0 + y1) / 2;
            QPainterPath path;
            path.moveTo(x0, y0);
            path.cubicTo(xm + braceWidth * 0.2, y0, xm + braceWidth * 0.35, y0 + h * 0.1,
                         xm + braceWidth * 0.35, ym - h * 0.15);
            path.cubicTo(xm + braceWidth * 0.35, ym - h * 0.02, xm, ym, xm, ym);
            path.cubicTo(xm, ym, xm + braceWidth * 0.35, ym + h * 0.02, xm + braceWidth * 0.35,
                         ym + h * 0.15);
            path.cubicTo(xm + braceWidth * 0.35, y1 - h * 0.1, xm + braceWidth * 0.2, y1, x0, y1);
            p->save();
            // A brush left set by the caller would fill the open curve; restore brings it back.
            p->setBrush(Qt::NoBrush);
            p->drawPath(path);
            p->restore();
            double y = at.y() + top;
            for (std::size_t i = 0; i < n.items.size(); ++i) {
                // y runs from line top to line top, and the ascent moves it down to the base line
                // that layout expects.
                y += lines[i].ascent;
                layout(*n.items[i], pt, p, QPointF(at.x() + braceWidth, y));
                y += lines[i].descent;
            }
        }
        return {braceWidth + w, -top, h + top};
    }
    case Kind::Bar: {
        const MathBox body = layout(*n.a, pt, p, at);
        // The bar sits a tenth of pt above the body, and the box adds another tenth, so nested
        // bars stay apart. With pt 20 and a body ascent of 15, the bar is at 17 and the ascent is
        // 19.
        const double rise = body.ascent + pt * 0.1;
        if (p)
            p->drawLine(at + QPointF(0, -rise), at + QPointF(body.width, -rise));
        return {body.width, rise + pt * 0.1, body.descent};
    }
    }
    return {};
}

} // namespace

MathBox measureMath(const MathNode& node, double pointSize)
{
    return layout(node, pointSize, nullptr, {});
}

void paintMath(QPainter& painter, const MathNode& node, double pointSize, QPointF baseLeft)
{
    // layout changes the painter's font, so the caller's state is saved around the whole walk.
    painter.save();
    painter.setPen(Qt::black);
    layout(node, pointSize, &painter, baseLeft);
    painter.restore();
}

} // namespace forms
