/*
 * Checks ReportTextSearch on small documents built in memory: how text is folded, where hits lie
 * on the page, and how a search goes on while pages are added. The helpers turn a few text
 * primitives into an encoded page, which a test appends before calling update() and reading
 * hits(). Box positions are checked against the box of the whole printed text, found by a second
 * search, so no glyph widths of a particular font are written down here.
 */
#include "ReportTestSupport.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportTextSearch.h"

#include <QtTest>

using namespace ReportEngine;

// Positions are kept to a thousandth of a millimetre.
#define QVERIFY_NEAR(actual, expected)                                                                                 \
    QVERIFY2(qAbs((actual) - (expected)) < 0.001,                                                                      \
             qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'f', 4).arg(expected, 0, 'f', 4)))

namespace {

// The box is 5 mm high, which hitBoxes relies on: a line of 10 points, about 3.5 mm before line
// spacing, has to be lower than its box.
PagePrimitive text(int style, const QString &printed, double x, double y, double w,
                   Qt::Alignment alignment = Qt::AlignLeft, PagePrimitive::Kind kind = PagePrimitive::Kind::Text)
{
    PagePrimitive p = ReportTestSupport::shape(kind, style, x, y, w, 5);
    p.text = printed;
    p.alignment = alignment;
    return p;
}

// Primitives are encoded in the order given, and pagesAsTheyCome expects the hits of a page in
// that same order.
QByteArray page(const QVector<PagePrimitive> &primitives)
{
    QByteArray encoded;
    for (const PagePrimitive &p : primitives)
        ReportDocument::encode(encoded, p);
    return encoded;
}

QFont arial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Finding a text in a document's pages: what is folded, where the hits are, and pages searched as
// they come.
class tst_ReportTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void folded_data();
    void folded();
    void hitBoxes_data();
    void hitBoxes();
    void pagesAsTheyCome();
};

void tst_ReportTextSearch::folded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("upper case and circumflex") << "CÂMARA"
                                               << "camara";
    QTest::newRow("cedilla") << "Açougue"
                             << "acougue";
    QTest::newRow("tilde, acute, grave, diaeresis") << "ÃÉÀÜõ"
                                                    << "aeauo";
    QTest::newRow("n with tilde") << "Ñandú"
                                  << "nandu";
    // Here the circumflex is a separate character after a plain A, so the input has seven
    // characters and folds to six.
    QTest::newRow("an accent written as its own mark") << QString::fromUtf8("CA\u0302MARA") << "camara";
    QTest::newRow("digits, spaces and punctuation stay") << "50% (a+b)*, 'x'"
                                                         << "50% (a+b)*, 'x'";
    // The input is not empty, but nothing is left of it after folding.
    QTest::newRow("only a mark folds to nothing") << QString::fromUtf8("\u0301") << "";
}

void tst_ReportTextSearch::folded()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(ReportTextSearch::folded(text), folded);
    // A search counts as empty by its folded text: a lone accent leaves nothing to look for,
    // although the string given has a character in it.
    QCOMPARE(ReportTextSearch(text).isEmpty(), folded.isEmpty());
}

void tst_ReportTextSearch::hitBoxes_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("hits");
    QTest::addColumn<bool>("wholeText"); // the hits together take the whole text
    // The column holds int, so the alignment flags are stored as numbers and turned back into
    // Qt::Alignment in the test.
    const int left = Qt::AlignLeft;
    QTest::newRow("whole text, left") << "CÂMARA" << left << "camara" << 1 << true;
    QTest::newRow("whole text, right") << "CÂMARA" << int(Qt::AlignRight) << "camara" << 1 << true;
    QTest::newRow("whole text, centred") << "CÂMARA" << int(Qt::AlignHCenter) << "camara" << 1 << true;
    // All three letters fold to "a", so one text gives three hits that touch each other and fill
    // it.
    QTest::newRow("each letter, side by side") << "aAá" << int(Qt::AlignRight) << "a" << 3 << true;
    QTest::newRow("the accent written apart belongs to the hit")
        << QString::fromUtf8("CA\u0302MARA") << left << "camara" << 1 << true;
    QTest::newRow("a part of the text") << "Na CÂMARA 3" << int(Qt::AlignHCenter) << "câmara" << 1 << false;
    // After a hit the search goes on behind it: "aa" is found at characters 0 and 2, not at 1,
    // which would make three.
    QTest::newRow("hits do not overlap") << "aaaa" << left << "aa" << 2 << true;
}

// Hits are the measured place of their characters within the text's box, by its alignment.
void tst_ReportTextSearch::hitBoxes()
{
    QFETCH(QString, printed);
    QFETCH(int, alignment);
    QFETCH(QString, search);
    QFETCH(int, hits);
    QFETCH(bool, wholeText);
    ReportDocument document(QSizeF(210, 297));
    const int style = document.addStyle(PageStyle::forText(arial(10)));
    const PagePrimitive p = text(style, printed, 20, 40, 100, Qt::Alignment(alignment));
    document.appendPage(page({p}));
    ReportTextSearch finder(search);
    // update() returns true when it has found new hits.
    QVERIFY(finder.update(&document));
    QCOMPARE(finder.hits().size(), hits);

    // The whole text, found on its own, lies where its alignment puts it in the box.
    ReportTextSearch whole(printed);
    whole.update(&document);
    QCOMPARE(whole.hits().size(), 1);
    // From here on this local name hides the helper function text().
    const QRectF text = whole.hits().first().box;
    QVERIFY(text.width() > 5 && text.width() < p.w);
    if (alignment == Qt::AlignLeft)
        QVERIFY_NEAR(text.left(), p.x);
    else if (alignment == Qt::AlignRight)
        QVERIFY_NEAR(text.right(), p.x + p.w);
    else
        QVERIFY_NEAR(text.center().x(), p.x + p.w / 2);
    QVERIFY_NEAR(text.top(), p.y);
    QVERIFY(text.height() > 3 && text.height() < p.h); // one line of 10 points

    // Each hit is within the text, one after the other.
    double right = text.left();
    // Starting from the left of the text, each hit must begin no earlier than the one before it
    // ended. The slack of 0.001 mm takes up rounding.
    for (const ReportTextHit &hit : finder.hits()) {
        QCOMPARE(hit.pageIndex, 0);
        QVERIFY(hit.box.left() >= right - 0.001);
        QVERIFY(hit.box.right() <= text.right() + 0.001);
        // A hit takes the height of the whole line, whatever letters it covers.
        QCOMPARE(hit.box.top(), text.top());
        QCOMPARE(hit.box.height(), text.height());
        right = hit.box.right();
    }
    if (wholeText) {
        QVERIFY_NEAR(finder.hits().first().box.left(), text.left());
        QVERIFY_NEAR(finder.hits().last().box.right(), text.right());
    } else {
        // "Na " stands before the hit and " 3" after it, and each is wider than 1 mm at 10 points,
        // so a box covering the whole text would fail.
        QVERIFY(finder.hits().first().box.left() > text.left() + 1);
        QVERIFY(finder.hits().first().box.right() < text.right() - 1);
    }
}

// Pages are searched once each, as the document grows; page numbers are not searched.
void tst_ReportTextSearch::pagesAsTheyCome()
{
    ReportDocument document(QSizeF(210, 297));
    const int style = document.addStyle(PageStyle::forText(arial(8)));
    ReportTextSearch search(QStringLiteral("página"));
    // A document without pages gives nothing to search, so the result is false.
    QVERIFY(!search.update(&document));
    document.appendPage(page(
        {text(style, QStringLiteral("Página da carcaça"), 10, 10, 80),
         text(style, QStringLiteral("Página %1 de %2"), 10, 280, 80, Qt::AlignLeft, PagePrimitive::Kind::PageNumber)}));
    QVERIFY(search.update(&document));
    // The page number text contains the word as well, so a second hit would mean that it had been
    // searched.
    QCOMPARE(search.hits().size(), 1);
    QVERIFY(!search.update(&document)); // nothing new
    document.appendPage(page({text(style, QStringLiteral("sem nada"), 10, 10, 80)}));
    // This page is searched but has no match. It still counts in pagesSearched(), which reaches 3
    // below.
    QVERIFY(!search.update(&document));
    document.appendPage(page(
        {text(style, QStringLiteral("PÁGINA"), 10, 10, 80), text(style, QStringLiteral("outra página"), 10, 20, 80)}));
    QVERIFY(search.update(&document));
    QCOMPARE(search.pagesSearched(), 3);
    QVector<int> pages;
    for (const ReportTextHit &hit : search.hits())
        pages << hit.pageIndex;
    // The first page gives one hit, the second none and the third two, one for each of its texts.
    QCOMPARE(pages, (QVector<int>{0, 2, 2}));
    // The third hit belongs to the second text of the last page, whose box starts at 20 mm.
    QCOMPARE(search.hits().at(2).box.top(), 20.0);

    // Another document starts over.
    ReportDocument other(QSizeF(210, 297));
    other.appendPage(page({text(other.addStyle(PageStyle::forText(arial(8))), QStringLiteral("x"), 0, 0, 10)}));
    // False although the hits change from three to none: the result tells of new hits, not of old
    // ones dropped. The count of pages starts again with the new document.
    QVERIFY(!search.update(&other));
    QCOMPARE(search.hits().size(), 0);
    QCOMPARE(search.pagesSearched(), 1);
}

// Measuring text needs the application object that this main() creates.
QTEST_MAIN(tst_ReportTextSearch)
#include "tst_reporttextsearch.moc"
