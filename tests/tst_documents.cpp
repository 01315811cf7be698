#include "Document.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace forms;

namespace {

QString allText(const Document& d)
{
    QStringList paras;
    for (const Paragraph& p : d.paragraphs) {
        QString s;
        for (const Inline& item : p.items)
            if (const Run* r = std::get_if<Run>(&item))
                s += r->text;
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
};

void TestDocuments::helpText()
{
    const Document d = loadDocument(QStringLiteral(":/docs/help.json"));
    QCOMPARE(d.paragraphs.size(), std::size_t(5));
    QCOMPARE(allText(d),
             QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "
                            "figura:sono fissi e normalmente non si variano.\n"
                            "Essi sono: 45-45. Possono essere variati per migliorare la prospettiva.\n"
                            "Partire con VALORI DELLE COSTANTI 30-15-10.Per 30-15-0 dà le figure base.\n"
                            "IL PARAMETRO (p) è l\u2019asse Z\n"
                            "La longitudine è la larghezza.  La latitudine è l\u2019 altezza "));
    for (const Paragraph& p : d.paragraphs)
        for (const Inline& item : p.items) {
            const Run& r = std::get<Run>(item);
            QCOMPARE(r.family, QStringLiteral("Courier New"));
            QCOMPARE(r.pointSize, 12.0);
            QCOMPARE(r.colour, r.text == u"VALORI DELLE COSTANTI" ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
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
        const double gap = l.twips(l.lines[i].baseline - l.lines[i - 1].baseline);
        QVERIFY2(std::abs(gap - 275) <= 25, qPrintable(QString::number(gap)));
    }
    // All text inside the area, 10815 x 2175 twips, less its border.
    const double last = l.twips(l.lines.back().baseline + l.lines.back().descent);
    QVERIFY2(last <= 2175 - 30, qPrintable(QString::number(last)));
    for (const PlacedLine& line : l.lines)
        for (const PlacedPiece& p : line.pieces)
            QVERIFY(l.twips(p.x + p.width) <= 10815 + 200 || p.text.endsWith(u' '));
}

void TestDocuments::helpRendering()
{
    const Document d = loadDocument(QStringLiteral(":/docs/help.json"));
    QImage img(721, 145, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintDocument(p, layoutDocument(d));
    }
    // Red words on the third line, nowhere else; dark text on every line.
    const DocumentLayout l = layoutDocument(d);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const int y0 = int(l.lines[i].baseline - l.lines[i].ascent), y1 = int(l.lines[i].baseline);
        int red = 0, dark = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY(dark > 20);
        QCOMPARE(red > 20, i == 3);
    }
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
