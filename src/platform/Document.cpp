// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

#include "Math.h"
#include "Picture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

namespace forms {

QString freeFamily(const QString& family)
{
    // Metric-compatible free fonts stand in for the classic ones, named
    // directly: a name the font database must substitute costs a search.
    if (family == u"MS Sans Serif")
        return QStringLiteral("Liberation Sans");
    if (family == u"Courier New")
        return QStringLiteral("Liberation Mono");
    if (family == u"Times New Roman")
        return QStringLiteral("Liberation Serif");
    return family;
}

QFont Run::font() const
{
    QFont f(freeFamily(family));
    f.setPointSizeF(pointSize);
    f.setItalic(italic);
    f.setBold(bold);
    // Unhinted metrics: the same layout on every screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// Font and colour fall back to the base run when their key is absent. The text and the position do
// not: they become empty and -1.
Run readRun(const QJsonObject& o, const Run& base)
{
    Run r = base;
    r.text = o.value(u"text").toString();
    r.family = o.value(u"family").toString(base.family);
    r.pointSize = o.value(u"size").toDouble(base.pointSize);
    r.italic = o.value(u"italic").toBool(base.italic);
    r.bold = o.value(u"bold").toBool(base.bold);
    r.atTwips = o.value(u"at").toInt(-1);
    if (o.contains(u"colour"))
        r.colour = QColor::fromString(o.value(u"colour").toString()).rgb();
    return r;
}

Paragraph readParagraph(const QJsonObject& o, const Run& documentFont)
{
    Paragraph p;
    p.indentTwips = o.value(u"indent").toInt();
    // Fonts are layered: the document's, then the paragraph's, then the item's. This run is the
    // base for the paragraph's items and also gives the height of its line when it has none.
    p.empty = readRun(o.value(u"font").toObject(), documentFont);
    p.empty.text.clear();
    for (const QJsonValue& v : o.value(u"items").toArray()) {
        const QJsonObject item = v.toObject();
        if (item.contains(u"formula")) {
            Formula f;
            f.root = parseMath(item.value(u"formula"));
            f.widthTwips = item.value(u"width").toInt();
            f.heightTwips = item.value(u"height").toInt();
            f.loweredTwips = item.value(u"lowered").toInt();
            f.pointSize = item.value(u"mathSize").toDouble(12.0);
            // -1 stands for "not given": the formula then follows the text before it, and
            // layoutDocument advances by its width.
            f.atTwips = item.value(u"at").toInt(-1);
            f.advanceTwips = item.value(u"advance").toInt(-1);
            p.items.emplace_back(f);
        } else {
            p.items.emplace_back(readRun(item, p.empty));
        }
    }
    return p;
}

// The smallest thing a line break can move: a word with the blanks after it, or a whole formula.
struct Token {
    const Inline* item;
    double at; // pixels, or < 0
    QString text;
    double width;    // with trailing blanks
    double inkWidth; // without them
    double ascent;
    double descent;
};

// Text is measured this many times larger and the result divided again: 10 points are measured at
// 160.
constexpr double kMeasureScale = 16.0;

} // namespace

// A file that cannot be opened gives a default Document. Text that is not a JSON object gives zero
// sizes and no paragraphs, as missing keys read as their defaults.
Document loadDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    Document d;
    d.widthTwips = root.value(u"width").toInt();
    d.heightTwips = root.value(u"height").toInt();
    const Run documentFont = readRun(root.value(u"font").toObject(), Run{});
    for (const QJsonValue& v : root.value(u"paragraphs").toArray())
        d.paragraphs.push_back(readParagraph(v.toObject(), documentFont));
    QString picture = path;
    picture.replace(QStringLiteral(".json"), QStringLiteral(".pixels"));
    // A path without ".json" comes through the replacement unchanged; the test keeps the document
    // itself from being read as its picture.
    if (picture != path)
        d.picture = loadPicture(picture);
    return d;
}

// Formulas are set off by blanks so that they do not run into the words beside them; simplified
// then reduces doubled blanks to one. Paragraphs with nothing to say leave no empty line.
QString spokenText(const Document& document)
{
    QStringList lines;
    for (const Paragraph& paragraph : document.paragraphs) {
        QString line;
        for (const Inline& item : paragraph.items) {
            if (const Run* run = std::get_if<Run>(&item))
                line += run->text;
            else if (const auto& root = std::get<Formula>(item).root)
                line += u' ' + spokenMath(*root) + u' ';
        }
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(u'\n');
}

QString PlacedLine::text() const
{
    QString s;
    for (const PlacedPiece& p : pieces)
        s += p.text;
    return s;
}

// Each paragraph is cut into tokens, which then fill lines from left to right. Twips become pixels
// at dpi / 1440, so at 96 dpi 15 twips make one pixel. The pieces point at the items of
// `document`, which must stay in place and unchanged as long as the layout is used.
DocumentLayout layoutDocument(const Document& document, double dpi)
{
    DocumentLayout layout;
    layout.dpi = dpi;
    const double px = dpi / 1440.0;
    double bottom = 0; // of the previous line

    for (const Paragraph& para : document.paragraphs) {
        std::vector<Token> tokens;
        for (const Inline& item : para.items) {
            if (const Run* run = std::get_if<Run>(&item)) {
                const QFontMetricsF fm(run->font());
                // Advances from a large size, so that hinting of the small
                // one cannot move a line break.
                QFont large = run->font();
                large.setPointSizeF(run->pointSize * kMeasureScale);
                const QFontMetricsF big(large);
                auto advance = [&](const QString& t) {
                    return big.horizontalAdvance(t) / kMeasureScale;
                };
                qsizetype i = 0;
                double at = run->atTwips >= 0 ? run->atTwips * px : -1;
                while (i < run->text.size()) {
                    // The blanks go with the word before them: "ab  cd" gives "ab  " and "cd". The
                    // width without them is kept apart for the test at the right edge.
                    qsizetype j = i;
                    while (j < run->text.size() && run->text[j] != u' ' && run->text[j] != u'\t')
                        ++j;
                    const qsizetype ink = j;
                    while (j < run->text.size() && (run->text[j] == u' ' || run->text[j] == u'\t'))
                        ++j;
                    const QString word = run->text.mid(i, j - i);
                    tokens.push_back({&item, at, word, advance(word),
                                      advance(run->text.mid(i, ink - i)), fm.ascent(),
                                      fm.descent() + fm.leading()});
                    // Only the first word of a run stands at the given position; the others follow
                    // it.
                    at = -1;
                    i = j;
                }
            } else {
                const Formula& f = std::get<Formula>(item);
                const double w = (f.advanceTwips >= 0 ? f.advanceTwips : f.widthTwips) * px;
                // A formula lowered by 60 of its 240 twips reaches, at 96 dpi, 12 pixels above the
                // base line and 4 below.
                tokens.push_back({&item, f.atTwips >= 0 ? f.atTwips * px : -1, QString(), w, w,
                                  (f.heightTwips - f.loweredTwips) * px, f.loweredTwips * px});
            }
        }

        const double left = para.indentTwips * px;
        const double right = document.widthTwips * px;
        const QFontMetricsF emptyMetrics(para.empty.font());
        std::size_t next = 0;
        // The body runs at least once, so a paragraph without tokens still takes up a line, as
        // high as its own font.
        do {
            PlacedLine line;
            line.ascent = emptyMetrics.ascent();
            line.descent = emptyMetrics.descent() + emptyMetrics.leading();
            // With tokens the height starts from zero, so the paragraph's font cannot make the
            // line higher than its contents.
            if (!tokens.empty()) {
                line.ascent = 0;
                line.descent = 0;
            }
            double x = left;
            while (next < tokens.size()) {
                const Token& t = tokens[next];
                // A given position moves the token to the right; one that the line has already
                // passed has no effect.
                const double start = std::max(x, t.at);
                // Trailing blanks may hang over the right edge, as only the ink is tested. The
                // first piece is accepted whatever its width: a word wider than the line would
                // otherwise never be placed and the loop would not end.
                if (!line.pieces.empty() && start + t.inkWidth > right)
                    break;
                x = start;
                line.pieces.push_back({t.item, t.text, x, t.width});
                line.ascent = std::max(line.ascent, t.ascent);
                line.descent = std::max(line.descent, t.descent);
                x += t.width;
                ++next;
            }
            // Lines are stacked without a gap, and `bottom` carries on from one paragraph to the
            // next.
            line.baseline = bottom + line.ascent;
            bottom = line.baseline + line.descent;
            layout.lines.push_back(std::move(line));
        } while (next < tokens.size());
    }
    return layout;
}

// One scale serves both directions, the smallest that any limit asks for, and never above 1. A
// formula 80 pixels wide in a box of 60 gets 0.75; if its ascent of 12 must also fit in 10, that
// asks for 0.83 and 0.75 stands. Without a root, only the box is filled in.
FormulaPlacement placeFormula(const Formula& f, double x, double baseline, double dpi)
{
    const double px = dpi / 1440.0;
    FormulaPlacement place;
    const double boxAscent = (f.heightTwips - f.loweredTwips) * px,
                 boxDescent = f.loweredTwips * px;
    place.box = QRectF(x, baseline - boxAscent, f.widthTwips * px, f.heightTwips * px);
    if (!f.root)
        return place;
    // An embedded formula stands on the base line of its text, like a word;
    // it is scaled down about that line only where it would leave its box.
    const MathBox natural = measureMath(*f.root, f.pointSize, dpi);
    double s = 1.0;
    if (natural.width > 0)
        s = std::min(s, place.box.width() / natural.width);
    if (natural.inkAscent > boxAscent)
        s = std::min(s, boxAscent / natural.inkAscent);
    if (natural.inkDescent > boxDescent)
        s = std::min(s, boxDescent / natural.inkDescent);
    place.scale = s;
    place.base = QPointF(x, baseline);
    place.ink = QRectF(x, baseline - s * natural.inkAscent, s * natural.width,
                       s * (natural.inkAscent + natural.inkDescent));
    return place;
}

void paintDocument(QPainter& painter, const DocumentLayout& layout)
{
    for (const PlacedLine& line : layout.lines) {
        for (const PlacedPiece& piece : line.pieces) {
            if (const Run* run = std::get_if<Run>(piece.item)) {
                painter.setFont(run->font());
                painter.setPen(QColor::fromRgb(run->colour));
                painter.drawText(QPointF(piece.x, line.baseline), piece.text);
            } else {
                const Formula& f = std::get<Formula>(*piece.item);
                if (!f.root)
                    continue;
                const FormulaPlacement place = placeFormula(f, piece.x, line.baseline, layout.dpi);
                painter.save();
                // The origin moves to the formula's start on the base line before scaling, so a
                // shrunken formula keeps that point. save and restore keep the change from the
                // pieces that follow.
                painter.translate(place.base);
                painter.scale(place.scale, place.scale);
                paintMath(painter, *f.root, f.pointSize, QPointF(0, 0), layout.dpi);
                painter.restore();
            }
        }
    }
}

QImage renderDocument(const DocumentLayout& layout, QSize size, qreal dpr, QRgb background)
{
    // The image is kept at one pixel or more each way, since a painter cannot work on an empty
    // one. A size of 300 x 200 at ratio 1.5 gives 450 x 300 device pixels.
    QImage image((QSizeF(size) * dpr).toSize().expandedTo({1, 1}),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, which then takes the layout's logical coordinates and scales
    // them itself.
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintDocument(p, layout);
    return image;
}

} // namespace forms
