// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"

#include "Fonts.h"
#include "Math.h"
#include "Picture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <new>
#include <optional>

namespace forms {

// Reads a JSON document into paragraphs of runs and formulas, breaks them into placed lines, and
// then paints those lines or turns them into text for a screen reader. Lines are broken once at 96
// dpi and the result is scaled, so fonts are always taken from a run together with the layout's
// dpi. Laid-out pieces point back at the document's own items, so the document must stay alive and
// unchanged while a layout of it is in use. Both ways of reading feed one text builder, which
// keeps character boxes only when a layout supplies them.
QFont Run::font(double dpi) const
{
    QFont f(freeFamily(family));
    f.setPointSizeF(pointSize);
    f.setItalic(italic);
    f.setBold(bold);
    // Unhinted metrics: the same layout on every screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    // The resolution goes into the point size: 12 pt at 72 dpi becomes 9 pt, which is 12 pixels on
    // the 96 dpi measuring device.
    return atResolution(f, dpi);
}

namespace {

// Reads one run, taking from base what the JSON leaves out. The calls form a chain from document
// font to paragraph font to item, so an item with only a text looks like its paragraph.
Run readRun(const QJsonObject& o, const Run& base)
{
    Run r = base;
    // Text and start position are not inherited: a run without them is empty, or gets -1 and
    // follows what stands before it.
    r.text = o.value(u"text").toString();
    r.family = o.value(u"family").toString(base.family);
    r.pointSize = o.value(u"size").toDouble(base.pointSize);
    r.italic = o.value(u"italic").toBool(base.italic);
    r.bold = o.value(u"bold").toBool(base.bold);
    r.atTwips = o.value(u"at").toInt(-1);
    // Tested for first, as parsing an absent value would replace the inherited colour.
    if (o.contains(u"colour"))
        r.colour = QColor::fromString(o.value(u"colour").toString()).rgb();
    return r;
}

// The paragraph's font is read before its items, since each text item falls back on it.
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
            f.pointSize = item.value(u"mathSize").toDouble(12.0);
            f.atTwips = item.value(u"at").toInt(-1);
            // -1 means no advance of its own, so that 0 can still be asked for: the text then goes
            // on from the formula's left edge.
            f.advanceTwips = item.value(u"advance").toInt(-1);
            p.items.emplace_back(f);
        } else {
            p.items.emplace_back(readRun(item, p.empty));
        }
    }
    return p;
}

// The unit that a line break cannot split: a word with the blanks after it, or a whole formula.
struct Token {
    const Inline* item;
    double at; // pixels, or < 0
    QString text;
    double width;    // with trailing blanks
    double inkWidth; // without them
    double ascent;
    double descent;
};

constexpr double kMeasureScale = 16.0;

// A run's font at a layout's resolution, as the layout measures it:
// advances from a large size, so that hinting of the small one cannot move a
// line break.
struct RunMetrics {
    RunMetrics(const Run& run, double dpi)
        : fm(run.font(dpi), measuringDevice()), big(large(run, dpi), measuringDevice())
    {
    }
    static QFont large(const Run& run, double dpi)
    {
        QFont f = run.font(dpi);
        f.setPointSizeF(f.pointSizeF() * kMeasureScale);
        return f;
    }
    // Measures in the large font and divides back: letters 0.6 em wide at 12 pt and 96 dpi measure
    // 153.6 pixels there and 9.6 here. Line breaking and the boxes of spokenDocument both use it,
    // so they agree.
    double advance(const QString& text) const
    {
        return big.horizontalAdvance(text) / kMeasureScale;
    }
    QFontMetricsF fm, big;
};

} // namespace

// A file that cannot be opened, or holds no JSON object, gives a document without paragraphs; the
// caller is not told why.
Document loadDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    Document d;
    d.widthTwips = root.value(u"width").toInt();
    d.heightTwips = root.value(u"height").toInt();
    const QJsonObject area = root.value(u"area").toObject();
    d.areaTwips = QSize(area.value(u"width").toInt(), area.value(u"height").toInt());
    const Run documentFont = readRun(root.value(u"font").toObject(), Run{});
    for (const QJsonValue& v : root.value(u"paragraphs").toArray())
        d.paragraphs.push_back(readParagraph(v.toObject(), documentFont));
    QString picture = path;
    picture.replace(QStringLiteral(".json"), QStringLiteral(".pixels"));
    // The name changes only where the path has .json in it; without this test any other path would
    // itself be opened as a picture.
    if (picture != path)
        d.picture = loadPicture(picture);
    return d;
}

namespace {

// Builds the read text a paragraph at a time, blanks collapsed as
// QString::simplified collapses them, each character with its box and look.
class SpokenBuilder {
public:
    explicit SpokenBuilder(bool boxes) : boxes_(boxes) {}

    // Takes the paragraph's next character. A blank is held back and written only when something
    // visible follows, so blanks at either end of a paragraph vanish and a stretch of them becomes
    // one, even across items. The first blank of the stretch gives the box and look.
    void add(QChar c, const QRectF& box, const TextLook& look)
    {
        if (c.isSpace()) {
            if (!line_.isEmpty() && !blank_)
                blank_ = std::pair(box, look);
            return;
        }
        if (blank_)
            put(u' ', blank_->first, blank_->second);
        blank_.reset();
        // Noted after the held blank is written, so a formula's span begins at its first symbol
        // and not at the blank before it.
        if (formula_ && formulaStart_ < 0)
            formulaStart_ = int(line_.size());
        put(c, box, look);
    }
    void beginFormula() { formula_ = true; }
    // The blank after the formula is still held back, so the span ends at the last visible symbol.
    // After "is", the formula " x = 2 " gives "is x = 2" and the span 3 to 8. A formula that wrote
    // nothing leaves no span.
    void endFormula(const QString& reading)
    {
        if (formulaStart_ >= 0)
            lineFormulas_.push_back({formulaStart_, int(line_.size()), reading});
        formula_ = false;
        formulaStart_ = -1;
    }
    // Moves the finished line into the whole text. Until here spans count from the line's start;
    // now the length of the text before it is added. A paragraph with nothing visible adds no
    // line.
    void endParagraph()
    {
        blank_.reset();
        if (line_.isEmpty())
            return;
        // The break goes in before a later line, so the text does not end with one. It takes the
        // look of the character before it and a box of no width at that character's right edge,
        // which keeps looks and boxes in step with the text.
        if (!out_.text.isEmpty()) {
            const QRectF& last = out_.boxes.empty() ? QRectF() : out_.boxes.back();
            out_.text += u'\n';
            looks_.push_back(looks_.back());
            if (boxes_)
                out_.boxes.push_back(QRectF(last.right(), last.top(), 0, last.height()));
        }
        const int at = int(out_.text.size());
        for (FormulaSpan& f : lineFormulas_)
            read_.formulas.push_back({at + f.start, at + f.end, std::move(f.reading)});
        out_.text += line_;
        out_.boxes.insert(out_.boxes.end(), lineBoxes_.begin(), lineBoxes_.end());
        looks_.insert(looks_.end(), lineLooks_.begin(), lineLooks_.end());
        line_.clear();
        lineBoxes_.clear();
        lineLooks_.clear();
        lineFormulas_.clear();
    }
    // take and takeRead both move the result out of the builder, so call just one of them, once,
    // after the last endParagraph.
    SpokenDocument take() { return std::move(out_); }
    ReadDocument takeRead()
    {
        read_.text = std::move(out_.text);
        // Joins neighbours of equal look into one run: looks A A B B B give 0 to 2 and 2 to 5. The
        // runs touch, so the whole text is covered.
        for (std::size_t i = 0; i < looks_.size(); ++i) {
            const TextLook& look = distinct_[std::size_t(looks_[i])];
            if (read_.looks.empty() || !(read_.looks.back().look == look))
                read_.looks.push_back({int(i), int(i), look});
            read_.looks.back().end = int(i) + 1;
        }
        return std::move(read_);
    }

private:
    // Appends to the line and its parallel lists together, as they must stay equally long. A look
    // is stored as an index, so one shared by many characters is held once.
    void put(QChar c, const QRectF& box, const TextLook& look)
    {
        line_ += c;
        if (boxes_)
            lineBoxes_.push_back(box);
        auto known = std::find(distinct_.begin(), distinct_.end(), look);
        if (known == distinct_.end())
            known = distinct_.insert(distinct_.end(), look);
        lineLooks_.push_back(int(known - distinct_.begin()));
    }
    bool boxes_;
    SpokenDocument out_;
    ReadDocument read_;
    QString line_;
    std::vector<QRectF> lineBoxes_;
    std::vector<int> looks_, lineLooks_; // indices into distinct_, a character each
    std::vector<TextLook> distinct_;
    std::vector<FormulaSpan> lineFormulas_;
    std::optional<std::pair<QRectF, TextLook>> blank_;
    bool formula_ = false;
    int formulaStart_ = -1;
};

TextLook lookOf(const Run& run)
{
    return {run.family, run.pointSize, run.bold, run.italic, run.colour};
}

// A formula as it stands in the read text: its symbols with a blank either
// side, so that it is a word apart from the text around it.
struct FormulaText {
    // Without a root the text stays empty, so at() is not called and no span is recorded.
    // Otherwise italic needs an entry for each character of text, the two outer blanks included,
    // because at() indexes it unchecked.
    explicit FormulaText(const Formula& f)
    {
        if (!f.root)
            return;
        std::vector<bool> slant;
        text = u' ' + writtenMath(*f.root, &slant) + u' ';
        italic.push_back(false);
        italic.insert(italic.end(), slant.begin(), slant.end());
        italic.push_back(false);
        reading = spokenMath(*f.root);
        look.family = QStringLiteral("Times New Roman");
        look.pointSize = f.pointSize;
    }
    TextLook at(qsizetype i) const
    {
        TextLook l = look;
        l.italic = italic[std::size_t(i)];
        return l;
    }
    QString text, reading;
    std::vector<bool> italic;
    TextLook look;
};

// Each item of the document with the text it is read as: a run's text, a
// formula's symbols.
template <class PerCharacter>
void readItem(SpokenBuilder& out, const Inline& item, PerCharacter box)
{
    // box is given a character's index and the length of the text passed on, blanks included; the
    // builder decides afterwards which blanks stay.
    if (const Run* run = std::get_if<Run>(&item)) {
        const TextLook look = lookOf(*run);
        for (qsizetype i = 0; i < run->text.size(); ++i)
            out.add(run->text[i], box(i, run->text.size()), look);
        return;
    }
    const FormulaText f(std::get<Formula>(item));
    out.beginFormula();
    for (qsizetype i = 0; i < f.text.size(); ++i)
        out.add(f.text[i], box(i, f.text.size()), f.at(i));
    out.endFormula(f.reading);
}

} // namespace

ReadDocument readDocument(const Document& document)
{
    SpokenBuilder out(false);
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Inline& item : paragraph.items)
            readItem(out, item, [](qsizetype, qsizetype) { return QRectF(); });
        out.endParagraph();
    }
    return out.takeRead();
}

QString spokenText(const Document& document)
{
    return readDocument(document).text;
}

// Walks document and layout in step, as the layout holds the pieces in item order. Items are
// matched by address, so the layout must come from this same document and not from a copy of it.
SpokenDocument spokenDocument(const Document& document, const DocumentLayout& layout)
{
    // The layout's pieces in reading order, each with its line.
    std::vector<std::pair<const PlacedPiece*, const PlacedLine*>> pieces;
    for (const PlacedLine& line : layout.lines)
        for (const PlacedPiece& piece : line.pieces)
            pieces.emplace_back(&piece, &line);
    std::size_t next = 0;
    SpokenBuilder out(true);
    for (const Paragraph& paragraph : document.paragraphs) {
        for (const Inline& item : paragraph.items) {
            // An item without text has no pieces and is passed over; one broken over several lines
            // takes all its pieces here, each with the height of its own line.
            for (; next < pieces.size() && pieces[next].first->item == &item; ++next) {
                const PlacedPiece& piece = *pieces[next].first;
                const PlacedLine& line = *pieces[next].second;
                const double top = line.baseline - line.ascent, height = line.ascent + line.descent;
                if (const Run* run = std::get_if<Run>(&item)) {
                    // A run's piece is one of its words: read as its own text.
                    Inline word = Run(*run);
                    std::get<Run>(word).text = piece.text;
                    const RunMetrics metrics(*run, layout.dpi);
                    readItem(out, word, [&](qsizetype i, qsizetype) {
                        // Both edges are prefix widths from the piece's left, so one box ends
                        // where the next begins and no error adds up along the word.
                        const double left = piece.x + metrics.advance(piece.text.left(i));
                        const double right = piece.x + metrics.advance(piece.text.left(i + 1));
                        return QRectF(left, top, right - left, height);
                    });
                } else {
                    readItem(out, item, [&](qsizetype i, qsizetype size) {
                        // The symbols share the width equally, wherever they are drawn: 60 pixels
                        // for 6 characters, outer blanks counted, gives 10 each.
                        const double share = piece.width / std::max<qsizetype>(1, size);
                        return QRectF(piece.x + i * share, top, share, height);
                    });
                }
            }
        }
        out.endParagraph();
    }
    return out.take();
}

QString PlacedLine::text() const
{
    QString s;
    for (const PlacedPiece& p : pieces)
        s += p.text;
    return s;
}

namespace {

constexpr double kDesignDpi = 96.0;

// Works in two steps: items are cut into measured tokens, then the tokens are set into lines from
// the left, each line taking as many as fit. A twip is 96/1440 of a pixel here, so 300 twips are
// 20 pixels.
DocumentLayout designLayout(const Document& document)
{
    const double dpi = kDesignDpi;
    DocumentLayout layout;
    layout.dpi = dpi;
    const double px = dpi / 1440.0;
    double bottom = 0; // of the previous line

    for (const Paragraph& para : document.paragraphs) {
        std::vector<Token> tokens;
        for (const Inline& item : para.items) {
            if (const Run* run = std::get_if<Run>(&item)) {
                const RunMetrics metrics(*run, dpi);
                const QFontMetricsF& fm = metrics.fm;
                auto advance = [&](const QString& t) { return metrics.advance(t); };
                qsizetype i = 0;
                // Only the run's first word starts at the given place; the later ones get -1 and
                // follow on.
                double at = run->atTwips >= 0 ? run->atTwips * px : -1;
                while (i < run->text.size()) {
                    // A word runs to the next space or tab and takes all of those after it. Blanks
                    // at the front of a run make a token without ink, so each pass still moves on.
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
                    at = -1;
                    i = j;
                }
            } else {
                const Formula& f = std::get<Formula>(item);
                // The advance replaces the box width for the line break and for where the text
                // goes on; placeFormula still takes the box from widthTwips.
                const double w = (f.advanceTwips >= 0 ? f.advanceTwips : f.widthTwips) * px;
                tokens.push_back({&item, f.atTwips >= 0 ? f.atTwips * px : -1, QString(), w, w,
                                  (f.heightTwips - f.loweredTwips) * px, f.loweredTwips * px});
            }
        }

        const double left = para.indentTwips * px;
        const double right = document.widthTwips * px;
        const QFontMetricsF emptyMetrics(para.empty.font(dpi), measuringDevice());
        std::size_t next = 0;
        // The body runs at least once, so a paragraph without tokens still makes one line, as high
        // as its own font. With tokens the height comes from them alone.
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
                const double start = std::max(x, t.at);
                // Only the ink has to fit: with the edge at 300, a word at 260 with 38 pixels of
                // ink and 46 in all stays on the line. A line's first piece is placed even when
                // too wide; otherwise the loop would not end.
                if (!line.pieces.empty() && start + t.inkWidth > right)
                    break;
                x = start;
                line.pieces.push_back({t.item, t.text, x, t.width});
                line.ascent = std::max(line.ascent, t.ascent);
                line.descent = std::max(line.descent, t.descent);
                x += t.width;
                ++next;
            }
            // The highest ascent pushes the base line down from the foot of the previous line,
            // across paragraphs too.
            line.baseline = bottom + line.ascent;
            bottom = line.baseline + line.descent;
            layout.lines.push_back(std::move(line));
        } while (next < tokens.size());
    }
    return layout;
}

} // namespace

DocumentLayout layoutDocument(const Document& document, double dpi)
{
    // One layout at every resolution: made at the design's and scaled, so
    // that a window made smaller keeps its line breaks and places.
    DocumentLayout layout = designLayout(document);
    // Every stored measure is a length in pixels and scales alike: at 72 dpi the factor is 0.75,
    // and an x of 200 becomes 150.
    if (const double s = dpi / kDesignDpi; s != 1) {
        for (PlacedLine& line : layout.lines) {
            line.baseline *= s;
            line.ascent *= s;
            line.descent *= s;
            for (PlacedPiece& piece : line.pieces) {
                piece.x *= s;
                piece.width *= s;
            }
        }
    }
    // Painting takes its font and formula sizes from this value, so it has to match the scaled
    // places.
    layout.dpi = dpi;
    return layout;
}

// Fits a formula into its box at a point on the base line: loweredTwips of the height hang below
// the line and the rest stands above. Without a root only the box is filled in.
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
    // Takes the smallest ratio, starting at 1 so that nothing is enlarged: a box ascent of 20
    // against an ink ascent of 25 gives 0.8. Ink is compared instead of line height, so blank room
    // in the font does not shrink a formula.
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

// Draws from the painter's origin in the layout's pixels. The font and pen set for runs stay on
// the painter; what is changed for a formula is undone.
void paintDocument(QPainter& painter, const DocumentLayout& layout)
{
    for (const PlacedLine& line : layout.lines) {
        for (const PlacedPiece& piece : line.pieces) {
            if (const Run* run = std::get_if<Run>(piece.item)) {
                painter.setFont(run->font(layout.dpi));
                painter.setPen(QColor::fromRgb(run->colour));
                painter.drawText(QPointF(piece.x, line.baseline), piece.text);
            } else {
                const Formula& f = std::get<Formula>(*piece.item);
                if (!f.root)
                    continue;
                const FormulaPlacement place = placeFormula(f, piece.x, line.baseline, layout.dpi);
                painter.save();
                // Moved first and scaled second, so that the base point stays put and the formula
                // shrinks towards it.
                painter.translate(place.base);
                painter.scale(place.scale, place.scale);
                paintMath(painter, *f.root, f.pointSize, QPointF(0, 0), layout.dpi);
                painter.restore();
            }
        }
    }
}

// The image has size times dpr pixels, rounded: 101 by 50 at 1.5 gives 152 by 75. At least one
// pixel each way is asked for, since an empty image is null and would be taken for a lack of
// memory.
QImage renderDocument(const DocumentLayout& layout, QSize size, qreal dpr, QRgb background)
{
    QImage image((QSizeF(size) * dpr).toSize().expandedTo({1, 1}),
                 QImage::Format_ARGB32_Premultiplied);
    // Null when there is no memory for it: told as any failed allocation.
    if (image.isNull())
        throw std::bad_alloc();
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintDocument(p, layout);
    return image;
}

} // namespace forms
