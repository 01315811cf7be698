#include "Document.h"

#include "Math.h"

#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

namespace forms {

void installFontSubstitutions()
{
    // Metric-compatible free fonts stand in for the classic ones.
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)done;
}

QFont Run::font() const
{
    installFontSubstitutions();
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setItalic(italic);
    f.setBold(bold);
    return f;
}

namespace {

Run readRun(const QJsonObject& o, const Run& base)
{
    Run r = base;
    r.text = o.value(u"text").toString();
    r.family = o.value(u"family").toString(base.family);
    r.pointSize = o.value(u"size").toDouble(base.pointSize);
    r.italic = o.value(u"italic").toBool(base.italic);
    r.bold = o.value(u"bold").toBool(base.bold);
    if (o.contains(u"colour"))
        r.colour = QColor::fromString(o.value(u"colour").toString()).rgb();
    return r;
}

Paragraph readParagraph(const QJsonObject& o, const Run& documentFont)
{
    Paragraph p;
    p.indentTwips = o.value(u"indent").toInt();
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
            f.pointSize = item.value(u"size").toDouble(p.empty.pointSize);
            p.items.emplace_back(f);
        } else {
            p.items.emplace_back(readRun(item, p.empty));
        }
    }
    return p;
}

struct Token {
    const Inline* item;
    QString text;
    double width;      // with trailing blanks
    double inkWidth;   // without them
    double ascent;
    double descent;
};

} // namespace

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
    return d;
}

QString PlacedLine::text() const
{
    QString s;
    for (const PlacedPiece& p : pieces)
        s += p.text;
    return s;
}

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
                qsizetype i = 0;
                while (i < run->text.size()) {
                    qsizetype j = i;
                    while (j < run->text.size() && run->text[j] != u' ' && run->text[j] != u'\t')
                        ++j;
                    const qsizetype ink = j;
                    while (j < run->text.size() && (run->text[j] == u' ' || run->text[j] == u'\t'))
                        ++j;
                    const QString word = run->text.mid(i, j - i);
                    tokens.push_back({&item, word, fm.horizontalAdvance(word),
                                      fm.horizontalAdvance(run->text.mid(i, ink - i)), fm.ascent(),
                                      fm.descent() + fm.leading()});
                    i = j;
                }
            } else {
                const Formula& f = std::get<Formula>(item);
                const double w = f.widthTwips * px;
                tokens.push_back({&item, QString(), w, w, (f.heightTwips - f.loweredTwips) * px,
                                  f.loweredTwips * px});
            }
        }

        const double left = para.indentTwips * px;
        const double right = document.widthTwips * px;
        const QFontMetricsF emptyMetrics(para.empty.font());
        std::size_t next = 0;
        do {
            PlacedLine line;
            line.ascent = emptyMetrics.ascent();
            line.descent = emptyMetrics.descent() + emptyMetrics.leading();
            if (!tokens.empty()) {
                line.ascent = 0;
                line.descent = 0;
            }
            double x = left;
            while (next < tokens.size()) {
                const Token& t = tokens[next];
                if (!line.pieces.empty() && x + t.inkWidth > right)
                    break;
                line.pieces.push_back({t.item, t.text, x, t.width});
                line.ascent = std::max(line.ascent, t.ascent);
                line.descent = std::max(line.descent, t.descent);
                x += t.width;
                ++next;
            }
            line.baseline = bottom + line.ascent;
            bottom = line.baseline + line.descent;
            layout.lines.push_back(std::move(line));
        } while (next < tokens.size());
    }
    return layout;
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
                if (f.root)
                    paintMath(painter, *f.root, f.pointSize, QPointF(piece.x, line.baseline));
            }
        }
    }
}

} // namespace forms
