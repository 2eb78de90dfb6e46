/*
 * Builds tiny one-row reports, puts one or two elements in the detail band and checks the
 * primitives that come out on page 0: kind, box, style and, for shrunk text, the pixels a device
 * would set. Each test creates its data source first, gets a report from a shared helper,
 * configures the elements and only then produces. Expected boxes are written in band coordinates
 * and moved by the margin when compared. Tests that need nothing but primitives use the helper
 * that returns the page; those that look up styles or printed text keep the produced document.
 */
#include "ReportTestSupport.h"

#include "reportengine/ReportTextMetrics_p.h"
#include "reportengine/ReportTextShaper_p.h"

#include <QtTest>

using namespace ReportEngine;
using namespace ReportTestSupport;

// Where single elements land on the page. The element stands in the detail band of a one-row report
// without page header, so band coordinates are page coordinates moved by the 6.35 mm margins.
class tst_ReportElements : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row of the slot with the same name plus "_data", so both names
    // must change together.
    void imageIsStretchedKeepingItsAspectRatioAndCentred_data();
    void imageIsStretchedKeepingItsAspectRatioAndCentred();
    void elementsThatPrintNothing_data();
    void elementsThatPrintNothing();
    void autoSizedTextKeepsItsAnchor_data();
    void autoSizedTextKeepsItsAnchor();
    void figureShrinksToFitItsBox_data();
    void figureShrinksToFitItsBox();
    void linesStandOnTheEdgeOfTheirBox_data();
    void linesStandOnTheEdgeOfTheirBox();
    void shapesAreFramedAndFilledAsAsked();

private:
    // The primitives of the only page.
    static QVector<PagePrimitive> produce(Report &report);
    // The report is given the address of `data`, so callers declare the source before the report;
    // locals are destroyed in reverse order and the source outlives it.
    static std::unique_ptr<Report> oneRow(TableDataSource &data);

    static constexpr double Margin = 6.35;
};

// The document ends with this call and only the primitives are returned. Their `style` is a key
// into that document, so a test that needs fonts, fills or pens calls `report.produce()` itself.
QVector<PagePrimitive> tst_ReportElements::produce(Report &report)
{
    const auto doc = report.produce();
    return doc->page(0);
}

std::unique_ptr<Report> tst_ReportElements::oneRow(TableDataSource &data)
{
    // Values go by position into the columns V and T that each test declares. V must stay 0, since
    // the blank-when-zero case prints it.
    data.addRow({0, QStringLiteral("x")});
    auto report = std::make_unique<Report>();
    report->setDataSource(&data);
    // Tall enough for every box used here; the lowest, the image, ends at 1.06 + 16.40 = 17.46.
    report->detailBand()->setHeight(20);
    return report;
}

void tst_ReportElements::imageIsStretchedKeepingItsAspectRatioAndCentred_data()
{
    // Column names and types must match the QFETCH lines of the test.
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("keepAspectRatio");
    QTest::addColumn<QRectF>("expected"); // band coordinates
    // Box 48.95 x 16.40 at (0, 1.06), as a page header logo.
    QTest::newRow("wide picture: full width, centred vertically")
        << QSize(400, 100) << true << QRectF(0, 1.06 + (16.40 - 48.95 / 4) / 2, 48.95, 48.95 / 4);
    // The square picture is limited by the height: 16.40 x 16.40, leaving 48.95 - 16.40 = 32.55 of
    // width, so it starts at x = 16.275. The wide one above is limited by the width: 12.2375 high,
    // starting at y = 1.06 + 2.08125 = 3.14125.
    QTest::newRow("tall picture: full height, centred horizontally")
        << QSize(100, 100) << true << QRectF((48.95 - 16.40) / 2, 1.06, 16.40, 16.40);
    QTest::newRow("aspect ratio not kept: fills the box") << QSize(100, 100) << false << QRectF(0, 1.06, 48.95, 16.40);
}

void tst_ReportElements::imageIsStretchedKeepingItsAspectRatioAndCentred()
{
    QFETCH(QSize, pixels);
    QFETCH(bool, keepAspectRatio);
    QFETCH(QRectF, expected);
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    auto *image = new ReportImage(QStringLiteral("logo"), report->detailBand());
    // The same box from which the data rows work out their expected rectangles; change both
    // together.
    image->setGeometry(0, 1.06, 48.95, 16.40);
    image->setKeepAspectRatio(keepAspectRatio);
    QImage picture(pixels, QImage::Format_RGB32);
    // A new QImage has undefined pixels. The colour itself is not compared.
    picture.fill(Qt::red);
    image->setImage(picture);

    const QVector<PagePrimitive> page = produce(*report);
    // A failed QCOMPARE leaves the test function, so `at(0)` below is reached only when the
    // primitive exists.
    QCOMPARE(page.size(), 1);
    QCOMPARE(page.at(0).kind, PagePrimitive::Kind::Image);
    QVERIFY_NEAR(page.at(0).x, Margin + expected.x());
    QVERIFY_NEAR(page.at(0).y, Margin + expected.y());
    QVERIFY_NEAR(page.at(0).w, expected.width());
    QVERIFY_NEAR(page.at(0).h, expected.height());
}

void tst_ReportElements::elementsThatPrintNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty image") << "image";
    QTest::newRow("hidden label") << "hidden";
    QTest::newRow("shape without border or fill") << "shape";
    QTest::newRow("zero with blank-when-zero") << "zero";
    QTest::newRow("empty label") << "empty";
}

void tst_ReportElements::elementsThatPrintNothing()
{
    QFETCH(QString, kind);
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    ReportBand *band = report->detailBand();
    if (kind == u"image") {
        (new ReportImage(QStringLiteral("e"), band))->setGeometry(0, 0, 40, 10);
    } else if (kind == u"hidden") {
        // The label has real text, so being hidden is the only reason for it to print nothing.
        addLabel(band, QStringLiteral("e"), QStringLiteral("text"), 0, 0)->setVisible(false);
    } else if (kind == u"shape") {
        auto *shape = new ReportShape(QStringLiteral("e"), band);
        shape->setGeometry(0, 0, 40, 10);
        // A shape has a border unless told otherwise, as the `frame` shape of the last test shows.
        shape->setBorder(false);
    } else if (kind == u"zero") {
        addField(band, QStringLiteral("e"), QStringLiteral("V"), 0, 0)->setBlankWhenZero(true);
    } else {
        // This branch also takes any kind not named above, so a new row needs its own branch or it
        // merely repeats the empty label.
        addLabel(band, QStringLiteral("e"), QString(), 0, 0);
    }
    // An empty page also shows that the band adds no primitive of its own, on which the exact
    // counts in the other tests rest.
    QVERIFY(produce(*report).isEmpty());
}

void tst_ReportElements::autoSizedTextKeepsItsAnchor_data()
{
    QTest::addColumn<int>("alignment");
    // The fraction of the width at which the fixed point lies, applied to both the original box
    // and the grown one.
    QTest::addColumn<double>("anchor"); // 0 left edge, 0.5 centre, 1 right edge of the box
    QTest::newRow("left keeps the left edge") << int(Qt::AlignLeft) << 0.0;
    QTest::newRow("right grows to the left") << int(Qt::AlignRight) << 1.0;
    QTest::newRow("centred keeps the centre") << int(Qt::AlignHCenter) << 0.5;
}

void tst_ReportElements::autoSizedTextKeepsItsAnchor()
{
    QFETCH(int, alignment);
    QFETCH(double, anchor);
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    const QString text = QStringLiteral("Serviço de Inspeção Federal - 1234 - LOCAL");
    auto *label = addLabel(report->detailBand(), QStringLiteral("e"), text, 100, 2, 20, 4);
    label->setAlignment(Qt::Alignment(alignment));
    label->setAutoSize(true);

    const QVector<PagePrimitive> page = produce(*report);
    QCOMPARE(page.size(), 1);
    ReportTextMetrics metrics;
    const double width = metrics.width(label->font(), text);
    // The text must be wider than the box: at exactly 20 mm all three anchors would give the same
    // x and the check would tell nothing apart.
    QVERIFY(width > 20);
    QVERIFY_NEAR(page.at(0).w, width);
    // With the box at 100 and 20 wide, the fixed point on the page is 106.35 for left, 116.35 for
    // centred and 126.35 for right, whatever width the installed font gives.
    QVERIFY_NEAR(page.at(0).x + anchor * width, Margin + 100 + anchor * 20);
}

void tst_ReportElements::figureShrinksToFitItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("shrinkToFit");
    QTest::addColumn<bool>("shrunk");
    // 7-point Arial: "1.725.634,200" is about 15.8 mm wide, "634,200" about 8.6 mm; the box is 14 mm.
    QTest::newRow("too wide, right aligned") << QStringLiteral("1.725.634,200") << int(Qt::AlignRight) << true << true;
    QTest::newRow("too wide, left aligned") << QStringLiteral("1.725.634,200") << int(Qt::AlignLeft) << true << true;
    QTest::newRow("too wide, centred") << QStringLiteral("1.725.634,200") << int(Qt::AlignHCenter) << true << true;
    QTest::newRow("fits: keeps its size") << QStringLiteral("634,200") << int(Qt::AlignRight) << true << false;
    QTest::newRow("not asked to shrink: runs over")
        << QStringLiteral("1.725.634,200") << int(Qt::AlignRight) << false << false;
}

// The box and its alignment stay; the size is the largest, to a tenth of a point, at which the
// text fits, the baseline that of the element's own size; a device draws it inside the box.
void tst_ReportElements::figureShrinksToFitItsBox()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, shrinkToFit);
    QFETCH(bool, shrunk);
    constexpr double Box = 14;
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    auto *label = addLabel(report->detailBand(), QStringLiteral("e"), text, 100, 2, Box, 3);
    label->setFontSize(7);
    label->setAlignment(Qt::Alignment(alignment));
    label->setShrinkToFit(shrinkToFit);

    // The document is kept because the font actually used is found through the primitive's style.
    const auto doc = report->produce();
    const QVector<PagePrimitive> page = doc->page(0);
    QCOMPARE(page.size(), 1);
    const PagePrimitive &p = page.at(0);
    QVERIFY_NEAR(p.x, Margin + 100);
    QVERIFY_NEAR(p.w, Box);
    QCOMPARE(p.alignment, Qt::Alignment(alignment));
    ReportTextMetrics metrics;
    const QFont own = label->font();
    const QFont used = doc->style(p.style).font;
    // Compares two booleans, so a row that expects no shrinking also fails if the size drops.
    QCOMPARE(used.pointSizeF() < own.pointSizeF(), shrunk);
    // Checks the row's own premise against the font in use: the text is too wide in the shrunk
    // rows and in the one not asked to shrink, and fits in the remaining one.
    QCOMPARE(metrics.width(own, text) > Box, shrunk || !shrinkToFit);
    // A smaller font has a smaller ascent, so the top of the text moves down by the difference and
    // the baseline stays level with unshrunk neighbours.
    QVERIFY_NEAR(p.y + metrics.ascent(used), Margin + 2 + metrics.ascent(own));
    // The checks below hold only for shrunk text; the row that runs over would fail the first of
    // them.
    if (!shrunk)
        return;
    QVERIFY(metrics.width(used, text) <= Box);
    QFont larger = used;
    // One step of a tenth of a point more must overflow, which proves that the size is the largest
    // that fits and not just a small enough one.
    larger.setPointSizeF(used.pointSizeF() + 0.1);
    QVERIFY(metrics.width(larger, text) > Box);
    // On screen (96 dpi) the glyphs the device sets stay inside the box.
    const double scale = 96 / 25.4;
    ReportTextShaper shaper(*doc, scale);
    ReportTextShaper::ShapedText shaped;
    QVERIFY(shaper.shape(p, doc->printedText(p, 0), shaped));
    // Millimetres become pixels through `scale`, about 3.78 per mm, so the 14 mm box is some 52.9
    // px wide. The 0.01 px allows for rounding.
    QVERIFY2(shaped.x >= p.x * scale - 0.01 && shaped.x + shaped.width <= (p.x + p.w) * scale + 0.01,
             qPrintable(QStringLiteral("%1 .. %2 px in %3 .. %4 px")
                            .arg(shaped.x)
                            .arg(shaped.x + shaped.width)
                            .arg(p.x * scale)
                            .arg((p.x + p.w) * scale)));
}

void tst_ReportElements::linesStandOnTheEdgeOfTheirBox_data()
{
    QTest::addColumn<int>("position");
    // The rectangle serves as a start point and an extent, so one of its sizes is zero. The right
    // edge is 50 + 0.27 = 50.27, the bottom edge 2 + 3.17 = 5.17.
    QTest::addColumn<QRectF>("expected"); // x, y, dx, dy in band coordinates
    // Box at (50, 2), 0.27 x 3.17.
    QTest::newRow("left edge") << int(ReportLine::Position::Left) << QRectF(50, 2, 0, 3.17);
    QTest::newRow("right edge") << int(ReportLine::Position::Right) << QRectF(50.27, 2, 0, 3.17);
    QTest::newRow("top edge") << int(ReportLine::Position::Top) << QRectF(50, 2, 0.27, 0);
    QTest::newRow("bottom edge") << int(ReportLine::Position::Bottom) << QRectF(50, 5.17, 0.27, 0);
}

void tst_ReportElements::linesStandOnTheEdgeOfTheirBox()
{
    QFETCH(int, position);
    QFETCH(QRectF, expected);
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    auto *line = new ReportLine(QStringLiteral("e"), report->detailBand());
    line->setGeometry(50, 2, 0.27, 3.17);
    line->setPosition(ReportLine::Position(position));
    // The pen is wider than the 0.27 box, yet the expected positions are the bare edges: the line
    // is not moved by half its width.
    line->setLineWidth(0.5);

    const auto doc = report->produce();
    const QVector<PagePrimitive> page = doc->page(0);
    QCOMPARE(page.size(), 1);
    QCOMPARE(page.at(0).kind, PagePrimitive::Kind::Line);
    QVERIFY_NEAR(page.at(0).x, Margin + expected.x());
    QVERIFY_NEAR(page.at(0).y, Margin + expected.y());
    QVERIFY_NEAR(page.at(0).w, expected.width());
    QVERIFY_NEAR(page.at(0).h, expected.height());
    QCOMPARE(doc->style(page.at(0).style).penWidth, 0.5);
}

void tst_ReportElements::shapesAreFramedAndFilledAsAsked()
{
    TableDataSource data({QStringLiteral("V"), QStringLiteral("T")});
    const auto report = oneRow(data);
    auto *bar = new ReportShape(QStringLiteral("bar"), report->detailBand());
    bar->setGeometry(0, 0, 197.12, 7.39);
    bar->setFillColor(QColor(239, 239, 239));
    bar->setBorder(false);
    auto *frame = new ReportShape(QStringLiteral("frame"), report->detailBand());
    // Starts 0.25 above the bottom of the bar (7.39), so the two overlap. The checks below rely on
    // primitives coming in the order the shapes were created: bar first, then frame.
    frame->setGeometry(0, 7.14, 14.02, 9.53);

    const auto doc = report->produce();
    const QVector<PagePrimitive> page = doc->page(0);
    QCOMPARE(page.size(), 2);
    QCOMPARE(doc->style(page.at(0).style).fill, QColor(239, 239, 239));
    QCOMPARE(doc->style(page.at(0).style).penWidth, 0.0);
    // An invalid colour stands for no fill; this shape was given none and keeps its default
    // border.
    QVERIFY(!doc->style(page.at(1).style).fill.isValid());
    QVERIFY(doc->style(page.at(1).style).penWidth > 0);
    QVERIFY_NEAR(page.at(1).h, 9.53);
}

// Measuring text needs a running GUI application object, which this macro's `main` creates before
// the tests. The moc output is included after it because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(tst_ReportElements)
#include "tst_reportelements.moc"
