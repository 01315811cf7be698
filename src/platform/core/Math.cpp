// SPDX-License-Identifier: GPL-3.0-or-later
#include "Math.h"

#include "Fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace forms {

namespace {

using Node = MathNode;
using Kind = MathNode::Kind;
using Style = MathNode::Style;
using NodePtr = std::shared_ptr<Node>;

// Turns formulas from JSON into a tree of nodes, and walks that tree to measure, draw, speak or
// write it. Measuring and drawing are one recursive function, told apart by a null painter, so the
// size reported and the pixels drawn come from the same arithmetic. Parts whose place depends on
// their size are measured first and then laid out again to be drawn. Speech gives Italian words,
// while the written form is a line of symbols with a slant kept for each character. A script may
// be null, and the walks test for that.
NodePtr symbol(const QString& text, Style style)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Symbol;
    n->text = text;
    n->style = style;
    return n;
}

bool isGreek(QChar c)
{
    // Runs from capital alpha to small omega; a Greek symbol outside this range is set upright as
    // any other character.
    return c.unicode() >= 0x391 && c.unicode() <= 0x3c9;
}
bool isLatin(QChar c)
{
    // Accented letters count too. Greek starts above this bound, so the two tests do not overlap.
    return c.isLetter() && c.unicode() < 0x250;
}

// The linear notation: letters are variables, cos/sin/tan function names,
// "_x" and "^x" put the next atom below or above the one before.
NodePtr parseLinear(const QString& s)
{
    auto row = std::make_shared<Node>();
    qsizetype i = 0;
    // Takes the next atom and moves i past it; null only at the end of the input. Digits stay
    // together, so x^12 raises to 12, while letters are taken one at a time.
    auto atom = [&]() -> NodePtr {
        if (i >= s.size())
            return nullptr;
        const QChar c = s[i];
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isDigit())
                ++j;
            const QString digits = s.mid(i, j - i);
            i = j;
            return symbol(digits, Style::Upright);
        }
        if (isLatin(c)) {
            // Function names are tried before single letters and need no blank after them: "cosa"
            // is read as cos and then a. Only "sen" has an e in second place, which selects its
            // italic style.
            for (const char* f : {"cos", "sin", "tan", "sen"})
                if (s.mid(i, 3) == QLatin1String(f)) {
                    i += 3;
                    return symbol(QString::fromLatin1(f),
                                  f[1] == 'e' ? Style::ItalicFunction : Style::Function);
                }
            ++i;
            return symbol(QString(c), Style::Variable);
        }
        ++i;
        if (isGreek(c))
            return symbol(QString(c), Style::Greek);
        // A hyphen is turned into the minus sign proper, the form under which spokenSymbol looks
        // it up.
        if (c == u'=' || c == u'+' || c == u'-' || c == u'\u2212')
            return symbol(c == u'-' ? QStringLiteral("\u2212") : QString(c), Style::Relation);
        return symbol(QString(c), Style::Upright);
    };
    while (i < s.size()) {
        if (s[i] == u' ') {
            ++i;
            continue;
        }
        // A mark with nothing before it has no base, so it falls through and is set as an ordinary
        // character.
        if ((s[i] == u'_' || s[i] == u'^') && !row->items.empty()) {
            const bool sup = s[i] == u'^';
            ++i;
            // Null when the mark ends the text; layout, speech and writing then leave the script
            // out.
            NodePtr script = atom();
            NodePtr& last = row->items.back();
            // The base is wrapped only once. In x_1^2 the underscore wraps x and puts 1 in c; the
            // caret then finds the wrapper and fills b, so both scripts belong to one base.
            if (last->kind != Kind::Scripts) {
                auto n = std::make_shared<Node>();
                n->kind = Kind::Scripts;
                n->a = last;
                last = n;
            }
            (sup ? last->b : last->c) = script;
            continue;
        }
        if (NodePtr n = atom())
            row->items.push_back(n);
    }
    return row;
}

QFont fontFor(Style style, double pointSize, double dpi)
{
    QFont f(freeFamily(QStringLiteral("Times New Roman")));
    f.setPointSizeF(pointSize);
    f.setItalic(style == Style::Variable || style == Style::ItalicFunction);
    f.setHintingPreference(QFont::PreferNoHinting);
    return atResolution(f, dpi);
}

// The typesetter's proportions, in ems of the formula's size unless said.
namespace em {
constexpr double kScriptSize = 0.7;       // super- and subscripts, of the size
constexpr double kMediumSpace = 0.22;     // around relations, before function names
constexpr double kFunctionSpace = 0.7;    // after a function name, of the medium space
constexpr double kAxis = 0.25;            // fraction bars and braces' points over the base line
constexpr double kRule = 0.05;            // fraction bars, bars, braces' strokes
constexpr double kItalicRoom = 0.04;      // what an italic letter leans out of its advance
constexpr double kStackAscent = 0.9;      // of the font's ascent, for stacking lines
constexpr double kStackDescent = 0.8;     // of the font's descent
constexpr double kFractionGap = 0.12;     // between the bar and numerator or denominator
constexpr double kFractionPad = 0.12;     // the bar beyond the wider of the two
constexpr double kSuperscriptRise = 0.38; // least rise of a superscript's base line
constexpr double kSuperscriptSink = 0.75; // of its ascent, how far it may sit below the base's top
constexpr double kSubscriptDrop = 0.22;   // of a subscript's base line
constexpr double kScriptsTrail = 0.05;    // after the scripts
constexpr double kLineGap = 0.12;         // between the lines a brace holds
constexpr double kBraceWidth = 0.55;
constexpr double kBraceGap = 0.2;  // between a brace and its lines
constexpr double kBarGap = 0.08;   // between a body and the bar over it
constexpr double kBarTop = 0.04;   // room over the bar
constexpr double kBarInset = 0.05; // the bar starts after the body's left edge
} // namespace em

// The brace's shape, in its own width.
constexpr double kBraceTip = 0.05, kBraceStem = 0.5, kBraceEnds = 0.95;
constexpr double kBraceCurl = 0.08;   // of its height,
constexpr double kBraceCurlMax = 0.9; // and at most this much of its width

constexpr double kPointsPerInch = 72.0;

// What the walk carries down. pt times px is the em in pixels, 16 for 12 pt at 96 dpi; scripts
// shrink pt and keep px.
struct Layout {
    double pt;   // base size in points
    double px;   // pixels per point
    QPainter* p; // null when only measuring
};

MathBox layout(const Node& n, const Layout& L, QPointF at);

MathBox measure(const Node& n, const Layout& L)
{
    return layout(n, {L.pt, L.px, nullptr}, {});
}

bool isFunction(const Node& n)
{
    return n.kind == Kind::Symbol &&
           (n.style == Style::Function || n.style == Style::ItalicFunction);
}

// A function name, also one raised to a power ("cos^2").
bool isFunctionLike(const Node& n)
{
    // Looks through a scripts node at its base, so that cos^2 x is spaced like cos x.
    return isFunction(n) || (n.kind == Kind::Scripts && n.a && isFunction(*n.a));
}

// Sets the items side by side on one base line. The width so far is the next item's left edge, so
// space before an item must be added before that item is laid out.
MathBox layoutRow(const Node& n, const Layout& L, QPointF at)
{
    MathBox box;
    const double space = L.pt * L.px * em::kMediumSpace;
    for (std::size_t k = 0; k < n.items.size(); ++k) {
        const Node& item = *n.items[k];
        const bool relation = item.kind == Kind::Symbol && item.style == Style::Relation;
        const bool function = isFunctionLike(item);
        // Space goes only between items, so a minus that opens the row stands at its edge. With an
        // em of 16 it is 3.52 pixels; a function right after a relation gets the space of both,
        // 7.04.
        if ((relation || function) && k > 0)
            box.width += space;
        const MathBox b = layout(item, L, at + QPointF(box.width, 0));
        box.width += b.width;
        box.ascent = std::max(box.ascent, b.ascent);
        box.descent = std::max(box.descent, b.descent);
        box.inkAscent = std::max(box.inkAscent, b.inkAscent);
        box.inkDescent = std::max(box.inkDescent, b.inkDescent);
        // The argument follows a function name after a smaller space.
        if ((relation || function) && k + 1 < n.items.size())
            box.width += function ? space * em::kFunctionSpace : space;
    }
    return box;
}

// Returns the box of n and, when there is a painter, draws it with its left base point at the
// given place. Ascent and descent serve for stacking; the ink pair tells what is really covered,
// which placeFormula fits to its box. y grows downwards, so offsets above the base line are
// negative.
MathBox layout(const Node& n, const Layout& L, QPointF at)
{
    QPainter* p = L.p;
    const double size = L.pt * L.px; // one em, in pixels
    const double axis = size * em::kAxis;
    // At least one pixel, so that strokes stay visible: an em of 16 would give only 0.8.
    const double rule = std::max(1.0, size * em::kRule);
    switch (n.kind) {
    case Kind::Symbol: {
        const QFont f = fontFor(n.style, L.pt, L.px * kPointsPerInch);
        const QFontMetricsF fm(f, measuringDevice());
        if (p) {
            p->setFont(f);
            p->drawText(at, n.text);
        }
        // Italic letters lean out of their advance: give them a little room.
        const double extra = n.style == Style::Variable || n.style == Style::ItalicFunction
                                 ? size * em::kItalicRoom
                                 : 0;
        // Measured from the base line, with the top negative above it. The clamping below gives a
        // sign that floats clear of the line, such as a minus, an ink descent of 0 and not a
        // negative one.
        const QRectF glyphs = fm.tightBoundingRect(n.text);
        return {fm.horizontalAdvance(n.text) + extra, fm.ascent() * em::kStackAscent,
                fm.descent() * em::kStackDescent, std::max(0.0, -glyphs.top()),
                std::max(0.0, glyphs.bottom())};
    }
    case Kind::Row: return layoutRow(n, L, at);
    case Kind::Fraction: {
        // Both parts are measured before drawing: each is centred in the width of the wider one,
        // and its distance from the bar depends on its own descent or ascent.
        const MathBox num = measure(*n.a, L), den = measure(*n.b, L);
        const double gap = size * em::kFractionGap, pad = size * em::kFractionPad;
        const double w = std::max(num.width, den.width) + 2 * pad;
        if (p) {
            layout(*n.a, L,
                   at + QPointF((w - num.width) / 2, -axis - rule / 2 - gap - num.descent));
            layout(*n.b, L, at + QPointF((w - den.width) / 2, -axis + rule / 2 + gap + den.ascent));
            p->fillRect(QRectF(at.x() + pad / 2, at.y() - axis - rule / 2, w - pad, rule),
                        Qt::black);
        }
        // How far the two base lines lie from the fraction's own. With axis 4, rule 1 and gap
        // 1.92, a numerator of descent 3 goes up 9.42 pixels and a denominator of ascent 12 goes
        // down 10.42. The drawing above uses the same sums, so change them together.
        const double up = axis + rule / 2 + gap + num.descent,
                     down = -axis + rule / 2 + gap + den.ascent;
        return {w, up + num.ascent, down + den.descent, up + num.inkAscent, down + den.inkDescent};
    }
    case Kind::Scripts: {
        const MathBox base = layout(*n.a, L, at);
        // The size shrinks again at each level of scripts: 12 pt, 8.4 pt, 5.88 pt.
        const Layout small{L.pt * em::kScriptSize, L.px, p};
        double w = 0, asc = base.ascent, desc = base.descent;
        double inkAsc = base.inkAscent, inkDesc = base.inkDescent;
        if (n.b) {
            const MathBox sup = measure(*n.b, small);
            // The script keeps near the top of a tall base but rises at least 0.38 em. With an em
            // of 16, a base ascent of 13 and a script ascent of 8, it rises 13 - 6 = 7 pixels,
            // more than the least of 6.08.
            const double raise = std::max(base.ascent - sup.ascent * em::kSuperscriptSink,
                                          size * em::kSuperscriptRise);
            if (p)
                layout(*n.b, small, at + QPointF(base.width, -raise));
            // Both scripts start at the base's right edge, one above the other, so the wider one
            // decides the width.
            w = std::max(w, sup.width);
            asc = std::max(asc, raise + sup.ascent);
            inkAsc = std::max(inkAsc, raise + sup.inkAscent);
        }
        if (n.c) {
            const MathBox sub = measure(*n.c, small);
            const double drop = size * em::kSubscriptDrop;
            if (p)
                layout(*n.c, small, at + QPointF(base.width, drop));
            w = std::max(w, sub.width);
            desc = std::max(desc, drop + sub.descent);
            inkDesc = std::max(inkDesc, drop + sub.inkDescent);
        }
        return {base.width + w + size * em::kScriptsTrail, asc, desc, inkAsc, inkDesc};
    }
    case Kind::Brace: {
        // Every line is measured before anything is drawn, because the first one's place depends
        // on the height of them all.
        std::vector<MathBox> lines;
        double h = 0, w = 0;
        const double lead = size * em::kLineGap;
        for (const auto& line : n.items) {
            lines.push_back(measure(*line, L));
            h += lines.back().ascent + lines.back().descent;
            w = std::max(w, lines.back().width);
        }
        // There is one gap fewer than there are lines; the max keeps the unsigned count from
        // wrapping round when there are none.
        h += lead * double(std::max<std::size_t>(1, n.items.size()) - 1);
        const double braceWidth = size * em::kBraceWidth, gap = size * em::kBraceGap;
        // Half of the height goes above the axis and half below it: with a height of 40 and an
        // axis of 4, the box reaches 24 up and 16 down.
        const double top = -axis - h / 2;
        if (p) {
            // A left curly brace from the top of the first line to the foot
            // of the last, its point at the middle.
            const double x0 = at.x() + braceWidth * kBraceEnds,
                         xm = at.x() + braceWidth * kBraceStem;
            const double xt = at.x() + braceWidth * kBraceTip;
            const double y0 = at.y() + top, y1 = y0 + h, ym = (y0 + y1) / 2;
            // The curls grow with the height up to a bound set by the brace's width: with an em of
            // 16, a height of 40 gives 3.2 pixels, and none exceeds 7.92.
            const double q = std::min(h * kBraceCurl, braceWidth * kBraceCurlMax);
            // One stroke from the upper end: round into the stem, down, out to the point on the
            // left, back to the stem, down and round to the lower end.
            QPainterPath path;
            path.moveTo(x0, y0);
            path.quadTo(xm, y0, xm, y0 + q);
            path.lineTo(xm, ym - q);
            path.quadTo(xm, ym, xt, ym);
            path.quadTo(xm, ym, xm, ym + q);
            path.lineTo(xm, y1 - q);
            path.quadTo(xm, y1, x0, y1);
            p->save();
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(Qt::black, rule * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawPath(path);
            p->restore();
            // Holds the top of a line at the start of each pass; adding the ascent makes it the
            // base line on which the line is drawn.
            double y = at.y() + top;
            for (std::size_t i = 0; i < n.items.size(); ++i) {
                y += lines[i].ascent;
                layout(*n.items[i], L, QPointF(at.x() + braceWidth + gap, y));
                y += lines[i].descent + lead;
            }
        }
        // The brace itself spans the whole height.
        return {braceWidth + gap + w, -top, h + top, -top, h + top};
    }
    case Kind::Bar: {
        // The body can be drawn at once, as the bar does not move it; only the bar has to wait for
        // the body's ascent.
        const MathBox body = layout(*n.a, L, at);
        const double rise = body.ascent + size * em::kBarGap;
        if (p)
            p->fillRect(QRectF(at.x() + size * em::kBarInset, at.y() - rise - rule,
                               body.width - size * em::kBarInset, rule),
                        Qt::black);
        return {body.width, rise + rule + size * em::kBarTop, body.descent, rise + rule,
                body.inkDescent};
    }
    }
    return {};
}

} // namespace

// A string is linear notation, an array is a row, and an object is the construct of the first key
// found among num, base, brace and bar. The result is not null, so layout can follow both parts of
// a fraction unchecked.
std::shared_ptr<MathNode> parseMath(const QJsonValue& value)
{
    if (value.isString())
        return parseLinear(value.toString());
    if (value.isArray()) {
        auto row = std::make_shared<Node>();
        for (const QJsonValue& v : value.toArray()) {
            // The array of "a" and "=b" becomes a, =, b. Left as a row of its own, the second part
            // would begin with the relation and get no space before it. One level is enough, since
            // the call has already flattened the rows inside.
            NodePtr part = parseMath(v);
            // Rows inside rows are flattened, so spacing sees the neighbours.
            if (part->kind == Kind::Row)
                row->items.insert(row->items.end(), part->items.begin(), part->items.end());
            else
                row->items.push_back(part);
        }
        return row;
    }
    const QJsonObject o = value.toObject();
    auto n = std::make_shared<Node>();
    if (o.contains(u"num")) {
        n->kind = Kind::Fraction;
        n->a = parseMath(o.value(u"num"));
        n->b = parseMath(o.value(u"den"));
    } else if (o.contains(u"base")) {
        n->kind = Kind::Scripts;
        n->a = parseMath(o.value(u"base"));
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

MathBox measureMath(const MathNode& node, double pointSize, double dpi)
{
    return layout(node, {pointSize, dpi / kPointsPerInch, nullptr}, {});
}

namespace {

// A symbol without an entry, such as a number or a Latin letter, is spoken as its own text.
QString spokenSymbol(const Node& n)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("cos"), QStringLiteral("coseno")},
        {QStringLiteral("sin"), QStringLiteral("seno")},
        {QStringLiteral("sen"), QStringLiteral("seno")},
        {QStringLiteral("tan"), QStringLiteral("tangente")},
        {QStringLiteral("tg"), QStringLiteral("tangente")},
        {QStringLiteral("cot"), QStringLiteral("cotangente")},
        {QStringLiteral("log"), QStringLiteral("logaritmo")},
        {QStringLiteral("\u03b1"), QStringLiteral("alfa")},
        {QStringLiteral("\u03b2"), QStringLiteral("beta")},
        {QStringLiteral("\u03b3"), QStringLiteral("gamma")},
        {QStringLiteral("\u03b4"), QStringLiteral("delta")},
        {QStringLiteral("\u03b8"), QStringLiteral("teta")},
        {QStringLiteral("\u03bc"), QStringLiteral("mu")},
        {QStringLiteral("\u03c0"), QStringLiteral("pi greco")},
        {QStringLiteral("\u03c6"), QStringLiteral("fi")},
        {QStringLiteral("="), QStringLiteral("uguale")},
        {QStringLiteral("+"), QStringLiteral("più")},
        {QStringLiteral("\u2212"), QStringLiteral("meno")},
        {QStringLiteral("\u00b7"), QStringLiteral("per")},
        {QStringLiteral("\u00d7"), QStringLiteral("per")},
        {QStringLiteral("<"), QStringLiteral("minore di")},
        {QStringLiteral(">"), QStringLiteral("maggiore di")},
    };
    return words.value(n.text, n.text);
}

QString spoken(const NodePtr& n)
{
    return n ? spokenMath(*n) : QString();
}

} // namespace

QString spokenMath(const MathNode& n)
{
    switch (n.kind) {
    case Kind::Symbol: return spokenSymbol(n);
    case Kind::Row: {
        QStringList words;
        // Empty readings are left out, as joining them would leave double blanks.
        for (const NodePtr& item : n.items)
            if (const QString w = spoken(item); !w.isEmpty())
                words << w;
        return words.join(u' ');
    }
    case Kind::Fraction: return spoken(n.a) + QStringLiteral(" fratto ") + spoken(n.b);
    case Kind::Scripts: {
        // The subscript is said before the power: x_1^2 is read "x 1 al quadrato".
        QString out = spoken(n.a);
        if (n.c)
            out += u' ' + spoken(n.c);
        if (n.b) {
            const QString power = spoken(n.b);
            // Second and third powers have names, shorter after a function: cos^2 is "coseno
            // quadrato", x^2 is "x al quadrato" and x^n is "x elevato a n".
            if (power == u"2")
                out +=
                    isFunction(*n.a) ? QStringLiteral(" quadrato") : QStringLiteral(" al quadrato");
            else if (power == u"3")
                out += isFunction(*n.a) ? QStringLiteral(" cubo") : QStringLiteral(" al cubo");
            else
                out += QStringLiteral(" elevato a ") + power;
        }
        return out;
    }
    case Kind::Brace: {
        QStringList lines;
        for (const NodePtr& line : n.items)
            lines << spoken(line);
        static const char* const counts[] = {"due", "tre", "quattro"};
        const qsizetype count = n.items.size();
        // Two to four are said as words, other counts as digits. The count is filled in before the
        // lines are joined on, so a percent sign in them is not taken for a placeholder.
        return QStringLiteral("sistema di %1 equazioni, ")
                   .arg(count >= 2 && count <= 4 ? QString::fromLatin1(counts[count - 2])
                                                 : QString::number(count)) +
               lines.join(QStringLiteral(", "));
    }
    case Kind::Bar: return QStringLiteral("segmento ") + spoken(n.a);
    }
    return {};
}

namespace {

// The written line, with the slant of each of its characters.
struct Written {
    QString text;
    std::vector<bool> italic;
    // Keeps italic exactly as long as text, one entry for each character; add text only through
    // the two put methods.
    void put(const QString& s, bool slanted)
    {
        text += s;
        italic.insert(italic.end(), std::size_t(s.size()), slanted);
    }
    void put(const Written& w)
    {
        text += w.text;
        italic.insert(italic.end(), w.italic.begin(), w.italic.end());
    }
};

void write(const Node& n, Written& out);

Written written(const NodePtr& n)
{
    Written w;
    if (n)
        write(*n, w);
    return w;
}

// Looks into rows within rows but not into fractions, scripts, braces or bars, so a relation
// inside one of those does not count.
bool holdsRelation(const Node& n)
{
    if (n.kind == Kind::Symbol)
        return n.style == Style::Relation;
    return n.kind == Kind::Row && std::any_of(n.items.begin(), n.items.end(), [](const NodePtr& i) {
               return i && holdsRelation(*i);
           });
}

// A script in sub- or superscript characters, where Unicode has them all;
// else empty.
QString scriptCharacters(const QString& s, bool sup)
{
    // All or nothing: one character without a small form empties the result, so that a script is
    // not half raised. A superscript 12 becomes ¹², while 2x gives nothing.
    static const char16_t subs[] = u"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089";
    static const char16_t sups[] = u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString out;
    for (QChar c : s) {
        if (c >= u'0' && c <= u'9')
            out += QChar((sup ? sups : subs)[c.unicode() - u'0']);
        else if (sup && c == u'n')
            out += QChar(0x207f);
        else
            return {};
    }
    return out;
}

// Where small characters will not do, writes the mark and then the script, in parentheses when it
// is longer than one character: x with the superscript a+1 becomes x^(a + 1).
void writeScript(const NodePtr& script, bool sup, Written& out)
{
    const Written w = written(script);
    if (const QString small = scriptCharacters(w.text, sup); !small.isEmpty()) {
        out.put(small, false);
        return;
    }
    const bool group = w.text.size() > 1;
    out.put(sup ? QStringLiteral("^") : QStringLiteral("_"), false);
    if (group)
        out.put(QStringLiteral("("), false);
    out.put(w);
    if (group)
        out.put(QStringLiteral(")"), false);
}

// Parentheses hold a sum together once the bar has become a slash: a+b over c is written (a + b) /
// c, while 2a over c needs none.
void writePart(const NodePtr& part, Written& out)
{
    const bool group = part && holdsRelation(*part);
    if (group)
        out.put(QStringLiteral("("), false);
    out.put(written(part));
    if (group)
        out.put(QStringLiteral(")"), false);
}

// Whether a blank stands between two neighbours of a row: around relations,
// function names, fractions and braces, not between letters ("OX", "2p").
bool spaced(const Node& n)
{
    return n.kind == Kind::Fraction || n.kind == Kind::Brace || isFunctionLike(n) ||
           (n.kind == Kind::Symbol && n.style == Style::Relation);
}

void write(const Node& n, Written& out)
{
    switch (n.kind) {
    case Kind::Symbol:
        out.put(n.text, n.style == Style::Variable || n.style == Style::ItalicFunction);
        return;
    case Kind::Row: {
        // One blank goes between two items if either asks for it, so y=2x becomes "y = 2x" and 2p
        // stays closed. Null items are skipped and do not count as neighbours.
        const Node* previous = nullptr;
        for (const NodePtr& item : n.items) {
            if (!item)
                continue;
            if (previous && (spaced(*previous) || spaced(*item)))
                out.put(QStringLiteral(" "), false);
            write(*item, out);
            previous = item.get();
        }
        return;
    }
    case Kind::Fraction:
        writePart(n.a, out);
        out.put(QStringLiteral(" / "), false);
        writePart(n.b, out);
        return;
    case Kind::Scripts:
        // The subscript comes first here too, so x_1^2 is written x₁².
        out.put(written(n.a));
        if (n.c)
            writeScript(n.c, false, out);
        if (n.b)
            writeScript(n.b, true, out);
        return;
    case Kind::Brace:
        out.put(QStringLiteral("{ "), false);
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            if (i > 0)
                out.put(QStringLiteral(", "), false);
            out.put(written(n.items[i]));
        }
        return;
    case Kind::Bar:
        out.put(QStringLiteral("\u00af"), false);
        out.put(written(n.a));
        return;
    }
}

} // namespace

// italic may be null. Otherwise it is replaced by a list as long as the text, a length that
// FormulaText in Document.cpp relies on.
QString writtenMath(const MathNode& node, std::vector<bool>* italic)
{
    Written w;
    write(node, w);
    if (italic)
        *italic = std::move(w.italic);
    return w.text;
}

// Puts the formula's left base point at baseLeft and draws in black, whatever pen the caller had;
// the painter's state is put back at the end.
void paintMath(QPainter& painter, const MathNode& node, double pointSize, QPointF baseLeft,
               double dpi)
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    layout(node, {pointSize, dpi / kPointsPerInch, &painter}, baseLeft);
    painter.restore();
}

} // namespace forms
