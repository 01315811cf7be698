// SPDX-License-Identifier: GPL-3.0-or-later
#include "Document.h"
#include "Math.h"
#include "Picture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace forms;

namespace {

// Checks the two documents in the resources, the help and the title, from loading to drawing and
// reading aloud. loadDocument gives paragraphs of text runs and formulas, layoutDocument places
// them as pieces on lines, and the tests compare those places in twips, 1440 to the inch. Formulas
// also go through parseMath, whose result is measured, written out as text or put into Italian
// words, and readDocument joins such formulas with the text around them. The title's layout is
// built once and shared through titleLayout. The picture tests stand apart: one compares the
// stored title image with a fresh rendering, the other damages a saved file and reads it back.
QString allText(const Document& d)
{
    QStringList paras;
    for (const Paragraph& p : d.paragraphs) {
        QString s;
        for (const Inline& item : p.items)
            if (const Run* r = std::get_if<Run>(&item))
                s += r->text;
        // A paragraph with nothing but formulas still adds an empty string, so line n of the
        // result is paragraph n. titleText counts on this when it picks paragraphs with section().
        paras << s;
    }
    return paras.join(u'\n');
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void helpText();
    void helpLayout();
    void helpRendering();
    void titleText();
    void titleBaselines_data();
    void titleBaselines();
    void titleLeftEdges_data();
    void titleLeftEdges();
    void titleFormulasFitTheirBoxes();
    void titleFormulasStandOnTheirLines_data();
    void titleFormulasStandOnTheirLines();
    void spaceBeforeAFunctionName_data();
    void spaceBeforeAFunctionName();
    void titleFitsTheArea();
    void titlePictureIsTheRendering();
    void pictureFile_data();
    void pictureFile();
    void formulasInWords_data();
    void formulasInWords();
    void formulasAsWritten_data();
    void formulasAsWritten();
    void titleReadAloud();
    void looksOfTheReadText_data();
    void looksOfTheReadText();
};

void TestDocuments::helpText()
{
    const Document d = loadDocument(QStringLiteral(":/docs/help.json"));
    QCOMPARE(d.paragraphs.size(), std::size_t(5));
    // The text is compared to the letter, with its missing blanks after some colons and full
    // stops, its double blank and its trailing blank, since all of these affect the layout.
    QCOMPARE(
        allText(d),
        QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "
                       "figura:sono fissi e normalmente non si variano.\n"
                       "Essi sono: 45-45. Possono essere variati per migliorare la prospettiva.\n"
                       "Partire con VALORI DELLE COSTANTI 30-15-10.Per 30-15-0 dà le figure base.\n"
                       "IL PARAMETRO (p) è l\u2019asse Z\n"
                       "La longitudine è la larghezza.  La latitudine è l\u2019 altezza "));
    for (const Paragraph& p : d.paragraphs)
        for (const Inline& item : p.items) {
            // std::get throws if the item is a formula, so this also requires the help to hold
            // nothing but runs.
            const Run& r = std::get<Run>(item);
            QCOMPARE(r.family, QStringLiteral("Courier New"));
            QCOMPARE(r.pointSize, 12.0);
            // The colour is looked up by the text of the whole run, so the red words must be a run
            // of their own.
            QCOMPARE(r.colour,
                     r.text == u"VALORI DELLE COSTANTI" ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        }
}

void TestDocuments::helpLayout()
{
    const Document d = loadDocument(QStringLiteral(":/docs/help.json"));
    const DocumentLayout l = layoutDocument(d);
    QCOMPARE(l.lines.size(), std::size_t(6));
    QVERIFY2(l.lines[0].text().endsWith(u"alla "), qPrintable(l.lines[0].text()));
    QVERIFY(l.lines[1].text().startsWith(u"figura:sono"));
    for (std::size_t i = 1; i < l.lines.size(); ++i) {
        // 275 twips is 13.75 points from one base line to the next, for text of 12 points.
        const double gap = l.twips(l.lines[i].baseline - l.lines[i - 1].baseline);
        QVERIFY2(std::abs(gap - 275) <= 25, qPrintable(QString::number(gap)));
    }
    // All text inside the area, 10815 x 2175 twips, less its border.
    const double last = l.twips(l.lines.back().baseline + l.lines.back().descent);
    QVERIFY2(last <= 2175 - 30, qPrintable(QString::number(last)));
    // A piece that ends in a blank may hang over the right edge, where the blank does not show.
    // Other pieces get 200 twips of leeway.
    for (const PlacedLine& line : l.lines)
        for (const PlacedPiece& p : line.pieces)
            QVERIFY(l.twips(p.x + p.width) <= 10815 + 200 || p.text.endsWith(u' '));
}

void TestDocuments::helpRendering()
{
    const Document d = loadDocument(QStringLiteral(":/docs/help.json"));
    // The area of 10815 x 2175 twips in pixels at 96 dpi, where a pixel is 15 twips: 721 * 15 =
    // 10815 and 145 * 15 = 2175.
    QImage img(721, 145, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read below.
        QPainter p(&img);
        paintDocument(p, layoutDocument(d));
    }
    // Red words on the third line, nowhere else; dark text on every line.
    const DocumentLayout l = layoutDocument(d);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        // Only the band from the top of the letters to the base line is searched, so that
        // neighbouring lines are kept out of the count.
        const int y0 = int(l.lines[i].baseline - l.lines[i].ascent), y1 = int(l.lines[i].baseline);
        int red = 0, dark = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < img.width(); ++x) {
                // The limits are loose because smoothed letter edges mix the ink with white; the
                // full strokes are what gets counted.
                const QColor c = img.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY(dark > 20);
        QCOMPARE(red > 20, i == 3);
    }
}

namespace {

const DocumentLayout& titleLayout()
{
    // Both are built on the first call, when the application object that fonts need already
    // exists. The pieces refer to their items by pointer, and the document is kept alive as long
    // as the layout.
    static const Document d = loadDocument(QStringLiteral(":/docs/title.json"));
    static const DocumentLayout l = layoutDocument(d);
    return l;
}

// The left edge of the piece that begins with this text, or of the n-th
// formula of the line; twips.
double leftOf(const PlacedLine& line, const QString& what, const DocumentLayout& l)
{
    // "#1" asks for the second formula of the line, counting from 0. Other text leaves -1, which
    // selects the search by words.
    int formula = what.startsWith(u'#') ? what.mid(1).toInt() : -1;
    for (const PlacedPiece& p : line.pieces) {
        if (formula >= 0) {
            // The count goes down on formulas alone, because the right side of the && is not
            // reached for a run.
            if (std::holds_alternative<Formula>(*p.item) && formula-- == 0)
                return l.twips(p.x);
        } else if (p.text.startsWith(what.section(u' ', 0, 0)) && !p.text.trimmed().isEmpty()) {
            // Only the part of the wanted text before its first blank is compared, so the search
            // does not depend on how the layout cuts a line into pieces.
            return l.twips(p.x);
        }
    }
    // Not found: a place so far off that the comparison in the caller fails.
    return -1e9;
}

} // namespace

void TestDocuments::titleText()
{
    const Document d = loadDocument(QStringLiteral(":/docs/title.json"));
    QCOMPARE(d.paragraphs.size(), std::size_t(15));
    const QString all = allText(d);
    QVERIFY(all.contains(u"CILINDRO IN ASSONOMETRIA:"));
    QVERIFY(all.contains(u"figura base  assegnata"));
    QVERIFY(all.contains(u"valore di \u03bc si") && all.contains(u"valori di \u03b1,"));
    // The paragraphs of blanks and the lone tab are kept by loading, since they take up lines in
    // the layout. Reading aloud drops them later.
    QCOMPARE(allText(d).section(u'\n', 0, 0), QString(131, u' '));
    QCOMPARE(allText(d).section(u'\n', 14, 14), QStringLiteral("\t"));
    const Paragraph& p7 = d.paragraphs[6];
    QCOMPARE(p7.indentTwips, 0);
    for (const Inline& item : p7.items)
        if (const Run* r = std::get_if<Run>(&item)) {
            // The blanks of this paragraph are set in another font than its words. Their width
            // moves everything to the right of them, so the families must not be merged.
            const bool blanks = r->text.trimmed().isEmpty();
            QCOMPARE(r->family,
                     blanks ? QStringLiteral("Times New Roman") : QStringLiteral("Courier New"));
            QCOMPARE(r->pointSize, 9.0);
        }
    int formulas = 0;
    for (const Paragraph& p : d.paragraphs)
        for (const Inline& item : p.items)
            formulas += std::holds_alternative<Formula>(item);
    // These six are the formulas that the tests below number from 0 to 5 in the order of the text.
    QCOMPARE(formulas, 6);
}

void TestDocuments::titleBaselines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("baseline");
    // Distances in twips from the top of the area, one for each laid-out line. Plain lines of 9
    // points lie about 199 apart (842 to 1041), while tall formulas push lines apart, as with the
    // 664 from 1706 to 2370.
    const double table[] = {199,  576,  842,  1041, 1706, 2370, 3190, 3943, 4142,
                            4341, 4541, 4807, 5095, 5360, 5626, 5892, 6180};
    for (int i = 0; i < int(std::size(table)); ++i)
        QTest::addRow("line %d at %g", i, table[i]) << i << table[i];
}

void TestDocuments::titleBaselines()
{
    QFETCH(int, line);
    QFETCH(double, baseline);
    const DocumentLayout& l = titleLayout();
    QCOMPARE(l.lines.size(), std::size_t(17));
    const double got = l.twips(l.lines[std::size_t(line)].baseline);
    // 25 twips is less than two pixels at 96 dpi, so a line may be off by font rounding but not by
    // a wrong height.
    QVERIFY2(std::abs(got - baseline) <= 25, qPrintable(QString::number(got)));
}

void TestDocuments::titleLeftEdges_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<double>("left");
    // The line counts laid-out lines from 0, and "#0" is the first formula on that line, not in
    // the document.
    QTest::newRow("formula 1") << 4 << "#0" << 598.0;
    QTest::newRow("formula 2") << 4 << "#1" << 3942.0;
    QTest::newRow("paragraph 6") << 5 << "Se" << 598.0;
    QTest::newRow("formula 3") << 5 << "#0" << 6156.0;
    QTest::newRow("colon") << 5 << ":" << 6687.0;
    QTest::newRow("formula 4") << 6 << "#0" << 841.0;
    QTest::newRow("iperbole") << 6 << "o" << 2303.0;
    QTest::newRow("formula 5") << 6 << "#1" << 4318.0;
    QTest::newRow("formula 6") << 6 << "#2" << 7794.0;
    QTest::newRow("paragraph 8") << 7 << "Ad" << 598.0;
    // The wrapped lines of paragraph 8 start at the same 598 as its first, so no line of it has a
    // hanging or first-line indent.
    QTest::newRow("paragraph 8, line 2") << 8 << "per" << 598.0;
    QTest::newRow("paragraph 8, line 3") << 9 << "parabola):" << 598.0;
}

void TestDocuments::titleLeftEdges()
{
    QFETCH(int, line);
    QFETCH(QString, piece);
    QFETCH(double, left);
    const DocumentLayout& l = titleLayout();
    const double got = leftOf(l.lines[std::size_t(line)], piece, l);
    QVERIFY2(std::abs(got - left) <= 25, qPrintable(QString::number(got)));
    // leftOf stops at the first match, so the second "o" on this line needs a search of its own.
    // If there is none, second stays -1 and fails the check against 5824.
    if (line == 6 && piece == u"o") {
        // The second "o di una" of the line is the parabola's.
        double second = -1;
        bool seen = false;
        for (const PlacedPiece& p : l.lines[6].pieces)
            if (p.text.startsWith(u"o ") || p.text == u"o") {
                if (seen) {
                    second = l.twips(p.x);
                    break;
                }
                seen = true;
            }
        QVERIFY2(std::abs(second - 5824) <= 25, qPrintable(QString::number(second)));
    }
}

void TestDocuments::titleFormulasFitTheirBoxes()
{
    const DocumentLayout& l = titleLayout();
    std::vector<QRectF> inks;
    for (const PlacedLine& line : l.lines)
        for (const PlacedPiece& p : line.pieces)
            if (const Formula* f = std::get_if<Formula>(p.item)) {
                // The placement gives the box reserved for the formula, the ink that is really
                // drawn and the scale used to make it fit.
                const FormulaPlacement place = placeFormula(*f, p.x, line.baseline);
                // Half a unit on each side is allowed for rounding. Together with the lower limits
                // below, this catches both a formula that spills out and one shrunk until it fits.
                QVERIFY(place.box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(place.ink));
                // Typeset near the size the box was made for, not shrunk away.
                QVERIFY2(place.ink.width() >= 0.6 * place.box.width() ||
                             place.ink.height() >= 0.6 * place.box.height(),
                         qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                        .arg(place.ink.width())
                                        .arg(place.ink.height())
                                        .arg(place.box.width())
                                        .arg(place.box.height())));
                QVERIFY(place.scale > 0.6);
                // Collected over all lines, because tall formulas can reach into the lines above
                // and below as well as towards their neighbours.
                inks.push_back(place.ink);
            }
    QCOMPARE(inks.size(), std::size_t(6));
    // Starting j after i takes each pair once and never compares a formula with itself: 15 pairs
    // for 6 formulas.
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j)
            QVERIFY2(!inks[i].intersects(inks[j]),
                     qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
}

void TestDocuments::titleFormulasStandOnTheirLines_data()
{
    QTest::addColumn<int>("formula");
    QTest::addColumn<double>("baseline");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    // The base line of its line; the span from the formula's height and how
    // far it is lowered below that line.
    QTest::newRow("1") << 0 << 1706.0 << 1085.0 << 2215.0;
    // This box runs from 1386 to 1806, so it is 420 twips high and reaches 100 below the base line
    // at 1706.
    QTest::newRow("2") << 1 << 1706.0 << 1386.0 << 1806.0;
    QTest::newRow("3") << 2 << 2370.0 << 2210.0 << 2470.0;
    QTest::newRow("4") << 3 << 3190.0 << 2770.0 << 3490.0;
    QTest::newRow("5") << 4 << 3190.0 << 2610.0 << 3650.0;
    QTest::newRow("6") << 5 << 3190.0 << 2470.0 << 3790.0;
}

void TestDocuments::titleFormulasStandOnTheirLines()
{
    QFETCH(int, formula);
    QFETCH(double, baseline);
    QFETCH(double, top);
    QFETCH(double, bottom);
    const DocumentLayout& l = titleLayout();
    int n = 0;
    // n goes up on formulas alone, so the wanted number counts through the whole document, across
    // lines.
    for (const PlacedLine& line : l.lines)
        for (const PlacedPiece& p : line.pieces)
            if (const Formula* f = std::get_if<Formula>(p.item); f && n++ == formula) {
                const FormulaPlacement place = placeFormula(*f, p.x, line.baseline);
                // Gathered beforehand, so whichever check fails shows all the measures in twips.
                const QString where = QStringLiteral("base %1, box %2..%3, ink %4..%5")
                                          .arg(l.twips(place.base.y()))
                                          .arg(l.twips(place.box.top()))
                                          .arg(l.twips(place.box.bottom()))
                                          .arg(l.twips(place.ink.top()))
                                          .arg(l.twips(place.ink.bottom()));
                QVERIFY2(std::abs(l.twips(place.base.y()) - baseline) <= 25, qPrintable(where));
                QVERIFY2(std::abs(l.twips(place.box.top()) - top) <= 25, qPrintable(where));
                QVERIFY2(std::abs(l.twips(place.box.bottom()) - bottom) <= 25, qPrintable(where));
                // The ink may be smaller than the box but must not leave it, so the two limits are
                // one-sided.
                QVERIFY2(l.twips(place.ink.top()) >= top - 25 &&
                             l.twips(place.ink.bottom()) <= bottom + 25,
                         qPrintable(where));
                return;
            }
    // The loop returns once it has checked the wanted formula. Getting here means that it was not
    // laid out, which would otherwise pass unseen.
    QFAIL("formula not laid out");
}

void TestDocuments::spaceBeforeAFunctionName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("function");
    QTest::newRow("q^2 cos^2 α") << "q^2"
                                 << "cos^2 α";
    QTest::newRow("m^2 sin^2 α") << "m^2"
                                 << "sin^2 α";
    QTest::newRow("q^2 cos α") << "q^2"
                               << "cos α";
    QTest::newRow("q cos^2 α") << "q"
                               << "cos^2 α";
}

void TestDocuments::spaceBeforeAFunctionName()
{
    QFETCH(QString, before);
    QFETCH(QString, function);
    auto width = [](const QString& s) { return measureMath(*parseMath(QJsonValue(s)), 12).width; };
    // The gap is what the joined formula is wider than its two parts, that is, the space put
    // between them.
    auto gap = [&](const QString& a, const QString& b) {
        return width(a + u' ' + b) - width(a) - width(b);
    };
    // The medium space that "q cos α" has, powers or not.
    const double medium = gap(QStringLiteral("q"), QStringLiteral("cos α"));
    // Makes sure that there is a space at all. If it were missing everywhere, the comparison below
    // would find equal gaps of nothing.
    QVERIFY(medium > 2);
    // A power on the left factor or on the function name must not change the space by more than a
    // rounding error.
    QVERIFY2(std::abs(gap(before, function) - medium) < 0.01,
             qPrintable(QString::number(gap(before, function))));
}

void TestDocuments::formulasInWords_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("words");
    QTest::newRow("function") << R"("x = q cos α")"
                              << "x uguale q coseno alfa";
    // A square is read "al quadrato" after a variable but plain "quadrato" after a function name,
    // so that cos^2 α comes out as "coseno quadrato alfa".
    QTest::newRow("powers") << R"("q^2 cos^2 α + m^2 sin^2 α")"
                            << "q al quadrato coseno quadrato alfa più m al quadrato seno "
                               "quadrato alfa";
    // Capital letters side by side are read one by one, and the index is read as a bare number
    // after its letter.
    QTest::newRow("index") << R"("OX cos α_1 = x")"
                           << "O X coseno alfa 1 uguale x";
    QTest::newRow("fraction") << R"(["x = ", {"num": "2p", "den": "tan^2 α"}])"
                              << "x uguale 2 p fratto tangente quadrato alfa";
    QTest::newRow("segment") << R"({"base": {"bar": "CA"}, "sup": "2"})"
                             << "segmento C A al quadrato";
    // The number of equations is said first, and commas part them, so a listener knows how many
    // are coming.
    QTest::newRow("system") << R"({"brace": ["x = q cos α", "y = m tan α"]})"
                            << "sistema di due equazioni, x uguale q coseno alfa, y uguale m "
                               "tangente alfa";
    // A cube has words of its own; other exponents are read with "elevato a".
    QTest::newRow("other power") << R"("z^3 - p^n")"
                                 << "z al cubo meno p elevato a n";
}

void TestDocuments::formulasInWords()
{
    QFETCH(QString, json);
    QFETCH(QString, words);
    // The table holds bare JSON values such as strings. They are wrapped in an array because
    // QJsonDocument parses an array or an object at the top level.
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + json + "]").toUtf8());
    QVERIFY(doc.isArray());
    QCOMPARE(spokenMath(*parseMath(doc.array().at(0))), words);
}

void TestDocuments::formulasAsWritten_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("written");
    // One mark for each character of the written text, i for italic and a dot for upright, so both
    // strings have the same length.
    QTest::addColumn<QString>("slant"); // i: the character is italic
    QTest::newRow("index") << R"("OX cos α_1 = x")"
                           << "OX cos α₁ = x"
                           << "ii..........i";
    QTest::newRow("powers") << R"("q^2 cos^2 α + m^2 sin^2 α")"
                            << "q² cos² α + m² sin² α"
                            << "i...........i........";
    // "sen" is slanted like a variable, while cos, sin and tan in the other rows stand upright.
    // Greek letters are upright in all rows.
    QTest::newRow("sen in italics") << R"("p sen μ")"
                                    << "p sen μ"
                                    << "i.iii..";
    // The bar is a character of its own in front of the letters it covers, and it stays upright.
    QTest::newRow("segment") << R"([{"base": {"bar": "CA"}, "sup": "2"}, " = q^2"])"
                             << "¯CA² = q²"
                             << ".ii....i.";
    QTest::newRow("fraction") << R"(["x = ", {"num": "2p", "den": "tan^2 α"}])"
                              << "x = 2p / tan² α"
                              << "i....i.........";
    // A sum gets brackets when the fraction is written on one line, as a + b / c would mean
    // something else. The single terms in the row above go without.
    QTest::newRow("fraction of sums") << R"({"num": "a + b", "den": "c"})"
                                      << "(a + b) / c"
                                      << ".i...i....i";
    QTest::newRow("system") << R"({"brace": ["x = q cos α", "y = m tan α"]})"
                            << "{ x = q cos α, y = m tan α"
                            << "..i...i........i...i......";
    // "ab" as an index and "k" as a power are written with _ and ^ instead of small characters,
    // and an index of more than one letter is bracketed so that its end is clear.
    QTest::newRow("scripts with no small characters") << R"({"base": "z", "sub": "ab", "sup": "k"})"
                                                      << "z_(ab)^k"
                                                      << "i..ii..i";
}

void TestDocuments::formulasAsWritten()
{
    QFETCH(QString, json);
    QFETCH(QString, written);
    QFETCH(QString, slant);
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + json + "]").toUtf8());
    QVERIFY(doc.isArray());
    // writtenMath fills this with one entry for each character of the text it returns.
    std::vector<bool> italic;
    QCOMPARE(writtenMath(*parseMath(doc.array().at(0)), &italic), written);
    QString got;
    // Turned into a string so that a failure shows which characters have the wrong slant.
    for (bool i : italic)
        got += i ? u'i' : u'.';
    QCOMPARE(got, slant);
}

// Every paragraph that says something is a line, its formulas as written;
// each formula is read in words beside, where it stands in the text.
void TestDocuments::titleReadAloud()
{
    const ReadDocument read = readDocument(loadDocument(QStringLiteral(":/docs/title.json")));
    // spokenText must give the same text as readDocument, since the formula positions below are
    // offsets into it.
    QCOMPARE(read.text, spokenText(loadDocument(QStringLiteral(":/docs/title.json"))));
    const QStringList lines = read.text.split(u'\n');
    // Of the 15 paragraphs only 6 have something to read. The blank ones are dropped instead of
    // leaving empty lines.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("CILINDRO IN ASSONOMETRIA:"));
    QCOMPARE(lines[1], QStringLiteral("(segue il capitolo: LE CONICHE IN ASSONOMETRIA)"));
    QCOMPARE(lines[2], QStringLiteral("{ OX cos α₁ = x = OA cos β, OX cos α₂ = y = OA sen β, "
                                      "OX cos α₃ = z = p sen μ ¯CA² = q² cos² α + m² sin² α"));
    QCOMPARE(lines[3],
             QStringLiteral("Se OA è il vettore di una ellisse dovrà essere per z = p :"));
    QCOMPARE(lines[4], QStringLiteral("{ x = q cos α, y = m sin α o di una iperbole. "
                                      "{ x = q / cos α, y = m tan α o di una parabola "
                                      "{ x = 2p / tan² α, y = 2p / tan α"));
    // simplified() trims the ends and joins runs of blanks, so equality means that the blanks used
    // for placing on the page are gone.
    for (const QString& line : lines)
        QVERIFY2(!line.contains(u'\t') && line == line.simplified(), qPrintable(line));

    QCOMPARE(read.formulas.size(), std::size_t(6));
    const QStringList written{lines[2].section(QStringLiteral(" ¯"), 0, 0),
                              lines[2].mid(lines[2].indexOf(u'¯')),
                              QStringLiteral("z = p"),
                              QStringLiteral("{ x = q cos α, y = m sin α"),
                              QStringLiteral("{ x = q / cos α, y = m tan α"),
                              QStringLiteral("{ x = 2p / tan² α, y = 2p / tan α")};
    const QStringList readings{
        QStringLiteral("sistema di tre equazioni, O X coseno alfa 1 uguale x uguale O A coseno "
                       "beta, O X coseno alfa 2 uguale y uguale O A seno beta, O X coseno alfa 3 "
                       "uguale z uguale p seno mu"),
        QStringLiteral("segmento C A al quadrato uguale q al quadrato coseno quadrato alfa più m "
                       "al quadrato seno quadrato alfa"),
        QStringLiteral("z uguale p"),
        QStringLiteral("sistema di due equazioni, x uguale q coseno alfa, y uguale m seno alfa"),
        QStringLiteral("sistema di due equazioni, x uguale q fratto coseno alfa, y uguale m "
                       "tangente alfa"),
        QStringLiteral("sistema di due equazioni, x uguale 2 p fratto tangente quadrato alfa, y "
                       "uguale 2 p fratto tangente alfa")};
    for (std::size_t i = 0; i < read.formulas.size(); ++i) {
        const FormulaSpan& f = read.formulas[i];
        // start and end are offsets into the text with end just past the formula, so the span must
        // cut out exactly the written form, without the blanks around it.
        QCOMPARE(read.text.mid(f.start, f.end - f.start), written[qsizetype(i)]);
        QCOMPARE(f.reading, readings[qsizetype(i)]);
        // Nothing in it that a screen reader would speak as a mark.
        for (QChar mark : QStringLiteral(":;-()/[]{}\u2212"))
            QVERIFY2(!f.reading.contains(mark), qPrintable(f.reading));
    }
}

// The look of every character, in runs that cover the text in order.
void TestDocuments::looksOfTheReadText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("run"); // the whole run, where it is one
    // The heading's run includes its line break, so the breaks between lines carry a look too and
    // the runs leave no holes.
    QTest::newRow("title heading")
        << ":/docs/title.json"
        << "CILINDRO"
        << "Courier New" << 18.0 << false << qRgb(0, 0, 0) << "CILINDRO IN ASSONOMETRIA:\n";
    // An empty last column leaves the extent of the run unchecked; the row then checks the look
    // alone.
    QTest::newRow("title text") << ":/docs/title.json"
                                << "vettore"
                                << "Courier New" << 9.0 << false << qRgb(0, 0, 0) << "";
    QTest::newRow("a variable") << ":/docs/title.json"
                                << "OX"
                                << "Times New Roman" << 12.0 << true << qRgb(0, 0, 0) << "OX";
    // The run reaches from the blank after the italic OX to the blank before the italic x, because
    // all the upright characters between them share one look.
    QTest::newRow("a function") << ":/docs/title.json"
                                << "cos α₁"
                                << "Times New Roman" << 12.0 << false << qRgb(0, 0, 0)
                                << " cos α₁ = ";
    QTest::newRow("help in black") << ":/docs/help.json"
                                   << "Partire"
                                   << "Courier New" << 12.0 << false << qRgb(0, 0, 0) << "";
    QTest::newRow("help in red") << ":/docs/help.json"
                                 << "VALORI DELLE COSTANTI"
                                 << "Courier New" << 12.0 << false << qRgb(255, 0, 0)
                                 << "VALORI DELLE COSTANTI";
}

void TestDocuments::looksOfTheReadText()
{
    QFETCH(QString, path);
    QFETCH(QString, what);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(bool, italic);
    QFETCH(QRgb, colour);
    QFETCH(QString, run);
    const ReadDocument read = readDocument(loadDocument(path));
    QVERIFY(!read.looks.empty());
    // The first run starts at 0 and the last ends with the text. The loop adds that neighbours
    // touch, so no character is left without a look or given two.
    QCOMPARE(read.looks.front().start, 0);
    QCOMPARE(read.looks.back().end, int(read.text.size()));
    for (std::size_t i = 1; i < read.looks.size(); ++i) {
        QCOMPARE(read.looks[i].start, read.looks[i - 1].end);
        QVERIFY(read.looks[i].start < read.looks[i].end);
        // Neighbours with the same look must have been joined into one run.
        QVERIFY(!(read.looks[i].look == read.looks[i - 1].look));
    }
    const int at = int(read.text.indexOf(what));
    QVERIFY(at >= 0);
    // The runs are in order and without gaps, so the first one that ends after the position is the
    // one that holds it.
    const auto found = std::find_if(read.looks.begin(), read.looks.end(),
                                    [&](const LookRun& r) { return at < r.end; });
    // The whole phrase has to lie in that one run, or the look checked below would cover just its
    // beginning.
    QVERIFY(found != read.looks.end() && found->end >= at + int(what.size()));
    QCOMPARE(found->look.family, family);
    QCOMPARE(found->look.pointSize, size);
    QCOMPARE(found->look.italic, italic);
    QCOMPARE(found->look.bold, false);
    QCOMPARE(found->look.colour, colour);
    if (!run.isEmpty())
        QCOMPARE(read.text.mid(found->start, found->end - found->start), run);
}

void TestDocuments::titleFitsTheArea()
{
    const DocumentLayout& l = titleLayout();
    // Down to the last line of text, inside the area it is typeset for.
    const QSize area = loadDocument(QStringLiteral(":/docs/title.json")).areaTwips;
    QCOMPARE(area, QSize(10335, 5535));
    const PlacedLine& last = l.lines[9];
    QVERIFY(last.text().contains(u"segnata in nero."));
    QVERIFY(l.twips(last.baseline + last.descent) <= area.height());
    for (const PlacedLine& line : l.lines)
        for (const PlacedPiece& p : line.pieces)
            if (!p.text.trimmed().isEmpty() || std::holds_alternative<Formula>(*p.item)) {
                // Blanks may hang over the right edge, so a run's width is measured again without
                // them. A formula has no such blanks and keeps the width of its piece.
                const QString ink = p.text.trimmed();
                double w = p.width;
                if (const Run* r = std::get_if<Run>(p.item))
                    w = QFontMetricsF(r->font()).horizontalAdvance(ink);
                QVERIFY2(l.twips(p.x + w) <= area.width(), qPrintable(p.text));
            }
}

void TestDocuments::titlePictureIsTheRendering()
{
    // What the start shows instead of laying the document out: the same
    // pixels, for the title window's area at 96 dpi.
    const Document d = loadDocument(QStringLiteral(":/docs/title.json"));
    // The title's area in pixels at 15 twips each: 10335 / 15 = 689 and 5535 / 15 = 369.
    QCOMPARE(d.picture.size(), QSize(689, 369));
    // Laid out at 96 dpi, unscaled and on white. If the text, the layout or a font changes, the
    // stored picture has to be made anew for this to pass.
    const QImage live =
        renderDocument(layoutDocument(d, 96), d.picture.size(), 1.0, qRgb(255, 255, 255));
    // Both are brought to one format first, as images of different formats compare unequal even
    // with the same colours.
    QCOMPARE(d.picture.convertToFormat(QImage::Format_RGB32),
             live.convertToFormat(QImage::Format_RGB32));
    // The help carries no picture, and loading it must still work with the picture left null.
    QVERIFY(loadDocument(QStringLiteral(":/docs/help.json")).picture.isNull());
}

void TestDocuments::pictureFile_data()
{
    // How the written bytes are changed before they are read again.
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<int>("cut");       // bytes taken off the end
    QTest::addColumn<int>("added");     // bytes added at the end
    QTest::addColumn<int>("word");      // a header word set to `value`
    QTest::addColumn<quint32>("value"); // (-1: none)
    QTest::addColumn<bool>("read");
    QTest::newRow("as written") << false << 0 << 0 << -1 << 0u << true;
    QTest::newRow("translucent, as written") << true << 0 << 0 << -1 << 0u << true;
    QTest::newRow("cut short") << false << 1 << 0 << -1 << 0u << false;
    // Extra bytes are refused as well as missing ones: the length must be exactly the one that the
    // header calls for.
    QTest::newRow("too long") << false << 0 << 4 << -1 << 0u << false;
    // The image has 7 * 5 pixels of 4 bytes, 140 in all, so this cut leaves the 16 bytes of the
    // header. The next row takes those too and leaves an empty file.
    QTest::newRow("header only") << false << 7 * 5 * 4 << 0 << -1 << 0u << false;
    QTest::newRow("nothing") << false << 16 + 7 * 5 * 4 << 0 << -1 << 0u << false;
    QTest::newRow("other byte order") << false << 0 << 0 << 0 << 0x04030201u << false;
    QTest::newRow("no width") << false << 0 << 0 << 1 << 0u << false;
    // With a width of 5 instead of 7 the header calls for 5 * 5 * 4 = 100 bytes, which no longer
    // fits the 140 in the file.
    QTest::newRow("other shape") << false << 0 << 0 << 1 << 5u << false;
    // 1 << 31 does not fit a signed int, so a reader has to refuse it before using it as a side or
    // multiplying it.
    QTest::newRow("side beyond any screen") << false << 0 << 0 << 1 << (1u << 31) << false;
    // A format that Qt knows but that does not have 4 bytes to a pixel.
    QTest::newRow("other format") << false << 0 << 0 << 3 << quint32(QImage::Format_Indexed8)
                                  << false;
}

void TestDocuments::pictureFile()
{
    QFETCH(bool, translucent);
    QFETCH(int, cut);
    QFETCH(int, added);
    QFETCH(int, word);
    QFETCH(quint32, value);
    QFETCH(bool, read);
    // The colour depends on x and y, so swapped or shifted rows would show. In the translucent
    // case alpha runs from 0 in the top row to 200 in the bottom one, and the colours are
    // multiplied by it as the format requires.
    QImage image(7, 5, translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qPremultiply(qRgba(30 * x, 40 * y, 200, translucent ? 50 * y : 255)));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pixels"));
    QVERIFY(savePicture(image, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The file is changed as plain bytes: first shortened, then lengthened, then one header word
    // replaced. The rows that set a word cut nothing, so the header is whole when it is written
    // to.
    bytes.chop(cut);
    bytes.append(QByteArray(added, '\0'));
    // Copied as bytes in the machine's own order, 4 for each word, which also avoids asking for an
    // aligned address.
    if (word >= 0)
        std::memcpy(bytes.data() + 4 * word, &value, sizeof value);
    // Truncating matters for the shortened cases, since the old tail would otherwise stay in the
    // file.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const QImage back = loadPicture(path);
    // A damaged file gives a null image, not a partly filled one.
    QCOMPARE(!back.isNull(), read);
    if (read)
        QCOMPARE(back, image);
    // A path with no file behind it also gives a null image.
    QVERIFY(loadPicture(dir.filePath(QStringLiteral("none.pixels"))).isNull());
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
