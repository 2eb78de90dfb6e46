/*
 * Builds small reports in memory, produces them and checks on which page and at which millimetre
 * their texts, lines and frames land. A test fills a TableDataSource, takes the base report from
 * makeReport(), adds groups, memos, sub-reports or event handlers to its bands, calls produce()
 * and reads the document through page(), pageTexts() and the helpers of ReportTestSupport.
 * Expected positions are worked out by hand from the paper, the margins and the band heights, so
 * changing a height in makeReport() shifts the page breaks many tests expect. The tests share no
 * state: data, report and document are locals of each one.
 */
#include "compat/QtCompat.h"
#include "ReportTestSupport.h"

#include "reportengine/ReportError.h"
#include "reportengine/ReportProducer_p.h"
#include "reportengine/ReportRegion.h"
#include "reportengine/ReportSubReport.h"
#include "reportengine/ReportTextMetrics_p.h"

#include <QtTest>

using namespace ReportEngine;
using namespace ReportTestSupport;

// Paper A4, margins 6.35: the bands share 284.3 mm. With a 10 mm page header and a 5 mm page footer
// the body is 269.3 mm high, from 16.35 to 285.65 mm.
static constexpr double BodyTop = 16.35;
// 6.35 + 284.3 - 5: where the body ends and the page footer begins. It holds only while the footer
// keeps the 5 mm height set in makeReport().
static constexpr double BodyBottom = 285.65;

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test of its own: it fills the table for the slot of the same name without the suffix,
// which then runs once per row. The two static helpers stand outside the slots section so that
// they are not taken for tests.
class tst_ReportPagination : public QObject
{
    Q_OBJECT

private slots:
    void detailRowsFillPagesAndPageNumbersShowTheCount();
    void emptyDataPrintsHeaderFooterAndSummary();
    void outerGroupBreakBreaksInnerGroups();
    void keepTogetherMovesAGroupThatFitsOnTheNextPage();
    void keepTogetherSplitsAGroupLongerThanAPage();
    void groupHeaderReprintedOnThePagesTheGroupContinuesTo();
    void stretchingMemoDrawsTheRulesThrough();
    void memoIsSplitOrMovedWholeAtThePageEnd_data();
    void memoIsSplitOrMovedWholeAtThePageEnd();
    void splitRowEndsAboveThePageFooter_data();
    void splitRowEndsAboveThePageFooter();
    void totalsResetAtTheirGroupOrAtTheEnd();
    void summaryWithSubReportAndRegionMovingBelowIt_data();
    void summaryWithSubReportAndRegionMovingBelowIt();
    void summaryWithWholePartsAtThePageEnd_data();
    void summaryWithWholePartsAtThePageEnd();
    void hidingAndMovingColumnsBetweenProductions();
    void productionDependsOnlyOnTheStateAtItsStart();
    void eventsAdjustElementsBeforeTheReportPagesAndSummary();
    void eventChangesReachTheNextBands();
    void failuresStopTheProduction();
    void headerAndFooterLeavingNoRoomFailInsteadOfLooping();

private:
    // A report with a page header and footer, a detail band of `detailHeight` showing field NAME.
    static std::unique_ptr<Report> makeReport(TableDataSource &data, double detailHeight = 5);
    // Appends rows for the columns G, NAME, V in that order, with V left null. Tests that use
    // other columns or need values in V call addRow() themselves.
    static void addRows(TableDataSource &data, int count, const QString &group = QString(),
                        const QString &prefix = QStringLiteral("row"));
};

// The report is given a pointer to `data`, so the callers declare the data before the report and
// it is destroyed after it. The defaults give the 10, 5 and 5 mm heights behind the page breaks
// worked out in the tests.
std::unique_ptr<Report> tst_ReportPagination::makeReport(TableDataSource &data, double detailHeight)
{
    auto report = std::make_unique<Report>();
    report->setDataSource(&data);
    report->pageHeaderBand()->setHeight(10);
    addLabel(report->pageHeaderBand(), QStringLiteral("title"), QStringLiteral("Title"), 0, 0);
    report->pageFooterBand()->setHeight(5);
    auto *page = new ReportSystemVariable(QStringLiteral("pageNo"), report->pageFooterBand());
    page->setGeometry(150, 0, 40, 4);
    // Prints as "1 de 3". The text is the last one on its page, which several tests rely on when
    // they read last() or compare the whole list of texts.
    page->setType(ReportSystemVariable::Type::PageNumberOfCount);
    report->detailBand()->setHeight(detailHeight);
    // The field is as high as the band, so with the default height it does not make a row any
    // taller than 5 mm. Its left edge of 10 mm lands at 16.35 mm on the paper once the margin is
    // added.
    addField(report->detailBand(), QStringLiteral("name"), QStringLiteral("NAME"), 10, 0, 30, detailHeight);
    return report;
}

// The number in a name comes from the rows already in the table, not from `i`, so names stay
// unique over several calls: after 45 rows for group A, the first row of group B is "row46". Tests
// find rows by these names and would mix them up if the numbering started again.
void tst_ReportPagination::addRows(TableDataSource &data, int count, const QString &group, const QString &prefix)
{
    for (int i = 0; i < count; ++i)
        data.addRow({group, prefix + QString::number(data.rowCount() + 1), QVariant()});
}

void tst_ReportPagination::detailRowsFillPagesAndPageNumbersShowTheCount()
{
    // 53 rows of 5 mm fit in 269.3 mm; 120 rows make 3 pages.
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 120);
    const auto report = makeReport(data);
    const auto doc = report->produce();
    QVERIFY(doc->isComplete());
    // 53 rows take 265 mm and a 54th would need 270, so the pages hold 53, 53 and 14 rows. The
    // rows on each side of the first break are checked below to catch a page that closes one row
    // early or late.
    QCOMPARE(doc->pageCount(), 3);
    QCOMPARE(pageOf(*doc, QStringLiteral("row53")), 0);
    QCOMPARE(pageOf(*doc, QStringLiteral("row54")), 1);
    QCOMPARE(pageOf(*doc, QStringLiteral("row120")), 2);
    // The count is known only when the last page is done, so finding "1 de 3" on the first page
    // shows that the total reaches pages finished earlier.
    for (int i = 0; i < 3; ++i)
        QVERIFY(doc->pageTexts(i).contains(QStringLiteral("%1 de 3").arg(i + 1)));
    // Primitives carry coordinates of the paper, with the margins included, not of the band they
    // came from.
    const QVector<PagePrimitive> first = doc->page(0);
    QVERIFY_NEAR(findText(first, QStringLiteral("row1"))->y, BodyTop);
    QVERIFY_NEAR(findText(first, QStringLiteral("row1"))->x, 6.35 + 10);
    // The footer stands at the bottom of the page.
    QVERIFY_NEAR(doc->page(0).last().y, BodyBottom);
}

// A report without rows still makes one page. The count in the summary must print as "0" rather
// than as an empty text, and comparing the complete list also shows that no detail band was
// printed.
void tst_ReportPagination::emptyDataPrintsHeaderFooterAndSummary()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    const auto report = makeReport(data);
    report->summaryBand()->setHeight(5);
    addCalc(report->summaryBand(), QStringLiteral("total"), ReportCalc::Type::Count, QString(), nullptr, 0);
    const auto doc = report->produce();
    QCOMPARE(doc->pageCount(), 1);
    QCOMPARE(doc->pageTexts(0), QStringList({QStringLiteral("Title"), QStringLiteral("0"), QStringLiteral("1 de 1")}));
}

// Groups nest in the order they are added, the first being the outermost. Headers print from the
// outside in and footers from the inside out.
void tst_ReportPagination::outerGroupBreakBreaksInnerGroups()
{
    // The inner group's value stays "x" while the outer one changes: the inner group breaks too.
    TableDataSource data({QStringLiteral("OUTER"), QStringLiteral("INNER"), QStringLiteral("NAME")});
    data.addRow({1, QStringLiteral("x"), QStringLiteral("a")});
    data.addRow({1, QStringLiteral("x"), QStringLiteral("b")});
    data.addRow({2, QStringLiteral("x"), QStringLiteral("c")});
    data.addRow({2, QStringLiteral("y"), QStringLiteral("d")});
    const auto report = makeReport(data);
    ReportGroup *outer = report->addGroup(QStringLiteral("outer"), QStringLiteral("OUTER"));
    ReportGroup *inner = report->addGroup(QStringLiteral("inner"), QStringLiteral("INNER"));
    // Both groups get the same bands: a header showing the value they break on and a footer
    // counting the rows since their own last break. Passing `g` to the count is what ties its
    // reset to that group.
    for (ReportGroup *g : {outer, inner}) {
        g->headerBand()->setHeight(5);
        addField(g->headerBand(), g->objectName() + QStringLiteral("Value"), g->breakField(), 0, 0);
        g->footerBand()->setHeight(5);
        addCalc(g->footerBand(), g->objectName() + QStringLiteral("Count"), ReportCalc::Type::Count, QString(), g, 0);
    }
    const auto doc = report->produce();
    // Read in order: headers "1 x", rows "a b", inner count 2, outer count 2; headers "2 x", row
    // "c", inner count 1; header "y", row "d", inner count 1, outer count 2; then the page number.
    // If the inner group did not break along with the outer one, the first "2 2" and the second
    // "x" would be missing.
    QCOMPARE(doc->pageTexts(0).join(u' '), QStringLiteral("Title 1 x a b 2 2 2 x c 1 y d 1 2 1 de 1"));
}

// Produces the same report twice, with keep-together on and then off, so the only cause for the
// different page of group B is that setting.
void tst_ReportPagination::keepTogetherMovesAGroupThatFitsOnTheNextPage()
{
    // 45 rows of group A leave 44.3 mm; group B needs a 5 mm header and 10 rows (55 mm), so it
    // starts on page 2.
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 45, QStringLiteral("A"));
    addRows(data, 10, QStringLiteral("B"));
    const auto report = makeReport(data);
    ReportGroup *group = report->addGroup(QStringLiteral("group"), QStringLiteral("G"));
    group->headerBand()->setHeight(5);
    addField(group->headerBand(), QStringLiteral("groupValue"), QStringLiteral("G"), 0, 0);
    group->setKeepTogether(true);

    const auto doc = report->produce();
    QCOMPARE(doc->pageCount(), 2);
    QCOMPARE(pageOf(*doc, QStringLiteral("row45")), 0);
    QCOMPARE(pageOf(*doc, QStringLiteral("B")), 1);
    // The moved group starts right at the top of the body, so no gap or leftover of the previous
    // page comes with it.
    QVERIFY_NEAR(findText(doc->page(1), QStringLiteral("B"))->y, BodyTop);

    // Without keep-together the group starts where the page has room and is split.
    group->setKeepTogether(false);
    // Group A's header and 45 rows take 230 mm, which leaves 39.3 mm: B's header and six rows stay
    // on the first page and row52 to row55 go to the second. A report can be produced again after
    // a property changes.
    const auto loose = report->produce();
    QCOMPARE(pageOf(*loose, QStringLiteral("B")), 0);
    QCOMPARE(pageOf(*loose, QStringLiteral("row55")), 1);
}

// Group B needs 5 + 70 x 5 = 355 mm and no page can hold that. Moving it would only waste the rest
// of the first page, so it must start where it stands, as if keep-together were off.
void tst_ReportPagination::keepTogetherSplitsAGroupLongerThanAPage()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 10, QStringLiteral("A"));
    addRows(data, 70, QStringLiteral("B"));
    const auto report = makeReport(data);
    ReportGroup *group = report->addGroup(QStringLiteral("group"), QStringLiteral("G"));
    group->headerBand()->setHeight(5);
    addField(group->headerBand(), QStringLiteral("groupValue"), QStringLiteral("G"), 0, 0);
    group->setKeepTogether(true);

    const auto doc = report->produce();
    // Group A ends after 55 mm. The 214.3 mm left take B's header and 41 rows, row11 to row51, and
    // the other 29 rows go to the second page.
    QCOMPARE(pageOf(*doc, QStringLiteral("B")), 0);
    QCOMPARE(pageOf(*doc, QStringLiteral("row11")), 0);
    QCOMPARE(pageOf(*doc, QStringLiteral("row80")), 1);
}

void tst_ReportPagination::groupHeaderReprintedOnThePagesTheGroupContinuesTo()
{
    // Group A (10 rows) ends on page 1; B (120 rows) starts there and goes on to pages 2 and 3;
    // C (30 rows, kept together) does not fit under B's end and starts page 4 with its own header.
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 10, QStringLiteral("A"));
    addRows(data, 120, QStringLiteral("B"));
    addRows(data, 30, QStringLiteral("C"));
    const auto report = makeReport(data);
    ReportGroup *group = report->addGroup(QStringLiteral("group"), QStringLiteral("G"));
    // Both options are on together: keep-together has to move group C, and that move must not
    // count as a continuation that prints the header again.
    group->setKeepTogether(true);
    group->setReprintsHeader(true);
    group->headerBand()->setHeight(5);
    addField(group->headerBand(), QStringLiteral("groupValue"), QStringLiteral("G"), 0, 0);
    ReportLabel *continued =
        addLabel(group->headerBand(), QStringLiteral("continued"), QStringLiteral("(cont.)"), 40, 0);
    group->footerBand()->setHeight(5);
    addCalc(group->footerBand(), QStringLiteral("groupCount"), ReportCalc::Type::Count, QString(), group, 0);
    QVector<bool> reprints;
    // beforePrint comes for the header's own printing and for each reprint, and
    // isHeaderReprinted() tells them apart. The label is switched in both directions because its
    // visibility stays as the last handler call left it; without the switch back, "(cont.)" would
    // also show in the next group's own header.
    QObject::connect(group->headerBand(), &ReportBand::beforePrint, group, [&] {
        reprints.append(group->isHeaderReprinted());
        continued->setVisible(group->isHeaderReprinted());
    });

    const auto doc = report->produce();
    QCOMPARE(doc->pageCount(), 4);
    // Three headers of their own and two printed again.
    QCOMPARE(reprints, QVector<bool>({false, false, true, true, false}));
    QVERIFY(!doc->pageTexts(0).contains(QStringLiteral("(cont.)")));
    // Pages are counted from 0 here, so these are the second and third pages, where group B
    // continues.
    for (int page : {1, 2}) {
        const QVector<PagePrimitive> texts = doc->page(page);
        QVERIFY_NEAR(findText(texts, QStringLiteral("B"))->y, BodyTop);
        QVERIFY_NEAR(findText(texts, QStringLiteral("(cont.)"))->y, BodyTop);
    }
    // The rows go on below the header printed again; none is lost or doubled.
    QCOMPARE(pageOf(*doc, QStringLiteral("row50")), 0);
    QVERIFY_NEAR(findText(doc->page(1), QStringLiteral("row51"))->y, BodyTop + 5);
    QCOMPARE(pageOf(*doc, QStringLiteral("row102")), 1);
    QVERIFY_NEAR(findText(doc->page(2), QStringLiteral("row103"))->y, BodyTop + 5);
    // The totals count the group's rows once, whatever was printed again.
    QVERIFY(doc->pageTexts(2).contains(QStringLiteral("120")));
    // C's header moved whole to the next page prints once, as its own.
    const QStringList last = doc->pageTexts(3);
    // The third page ends B after 150 mm and has 119.3 mm left, while C needs 5 + 150 + 5 = 160.
    // An exact count of 1 would catch a header printed both as a reprint and as the group's own.
    QCOMPARE(last.count(QStringLiteral("C")), 1);
    QVERIFY(!last.contains(QStringLiteral("B")) && !last.contains(QStringLiteral("(cont.)")));
    QVERIFY_NEAR(findText(doc->page(3), QStringLiteral("C"))->y, BodyTop);
    QVERIFY(last.contains(QStringLiteral("30")));

    // Without the reprint, the continued pages start with rows.
    group->setReprintsHeader(false);
    // The handler stays connected and appends to the same list, so the list is emptied before the
    // second production.
    reprints.clear();
    const auto plain = report->produce();
    QCOMPARE(reprints, QVector<bool>({false, false, false}));
    QVERIFY(!plain->pageTexts(1).contains(QStringLiteral("B")));
    QVERIFY_NEAR(findText(plain->page(1), QStringLiteral("row51"))->y, BodyTop);
}

// Checks that a row grows with its memo and that the vertical rules grow with the row. A rule left
// at its design height of 3.17 mm would leave gaps in the grid beside the further lines.
void tst_ReportPagination::stretchingMemoDrawsTheRulesThrough()
{
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("STATUS")});
    data.addRow({QStringLiteral("one"), QStringLiteral("first\nsecond\nthird")});
    data.addRow({QStringLiteral("two"), QStringLiteral("single")});
    data.addRow({QStringLiteral("three"), QStringLiteral("\n\nafter two empty lines\n")});
    const auto report = makeReport(data, 3.17);
    // Lets the band grow beyond its design height. The memo's further lines are what makes the
    // first row taller here.
    report->detailBand()->setHeightMode(ReportBand::HeightMode::FollowContent);
    auto *memo = new ReportMemo(QStringLiteral("status"), report->detailBand());
    memo->setGeometry(100, 0, 60, 3.17);
    memo->setFieldName(QStringLiteral("STATUS"));
    // The third row's text has two empty lines in front and one behind. With them dropped it is a
    // single line and keeps the design height.
    memo->setKeepEmptyLines(false);
    for (double x : {0.0, 100.0, 160.0}) {
        auto *rule = new ReportLine(QStringLiteral("rule%1").arg(x), report->detailBand());
        rule->setGeometry(x, 0, 0.3, 3.17);
        rule->setPosition(ReportLine::Position::Left);
        rule->setLineWidth(0.5);
        // Without this a rule keeps its own height, however tall the row becomes.
        rule->setStretchWithParent(true);
    }
    const auto doc = report->produce();
    const QVector<PagePrimitive> page = doc->page(0);
    ReportTextMetrics metrics;
    // Measured from the memo's own font rather than written as a number, so the expected positions
    // follow the font in use.
    const double lineHeight = metrics.lineHeight(memo->font());
    // The first line is already covered by the design height, so three lines add only two line
    // heights.
    const double tall = 3.17 + 2 * lineHeight;

    QVERIFY_NEAR(findText(page, QStringLiteral("first"))->y, BodyTop);
    QVERIFY_NEAR(findText(page, QStringLiteral("third"))->y, BodyTop + 2 * lineHeight);
    // The next row starts below the three lines; empty lines were dropped from the third row.
    QVERIFY_NEAR(findText(page, QStringLiteral("two"))->y, BodyTop + tall);
    QVERIFY_NEAR(findText(page, QStringLiteral("after two empty lines"))->y, BodyTop + tall + 3.17);
    // Every rule of the first row runs the whole height of the row, so the grid is continuous.
    int rules = 0;
    for (const PagePrimitive &p : page) {
        // The first row is the only one that starts at BodyTop, so this picks its rules and passes
        // over those of the two shorter rows.
        if (p.kind != PagePrimitive::Kind::Line || qAbs(p.y - BodyTop) > 0.001)
            continue;
        ++rules;
        QVERIFY_NEAR(p.h, tall);
        // A rule placed at the left is a vertical stroke: its length is in `h`, its width as a box
        // is zero, and the 0.5 set above is only its thickness.
        QCOMPARE(p.w, 0.0);
    }
    // One rule for each x. A larger count would mean that a rule was drawn in pieces, one per line
    // of the memo, instead of once through the row.
    QCOMPARE(rules, 3);
}

void tst_ReportPagination::memoIsSplitOrMovedWholeAtThePageEnd_data()
{
    QTest::addColumn<bool>("printWhole");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("firstLinePage");
    QTest::addColumn<int>("lastLinePage");
    // 52 rows of 5 mm leave 9.3 mm: three lines of a 6-line memo fit there.
    QTest::newRow("split where the page ends") << false << 6 << 0 << 1;
    QTest::newRow("printed whole: moved to the next page") << true << 6 << 1 << 1;
    // Longer than a page (~85 lines of 3.1 mm): printed whole is impossible, so it is split.
    QTest::newRow("printed whole but longer than a page") << true << 120 << 0 << 2;
}

// Fills the first page with 52 rows whose memos are empty, then adds the tall row and one more
// behind it. The row behind shows that printing goes on below the end of the memo, on whichever
// page that is.
void tst_ReportPagination::memoIsSplitOrMovedWholeAtThePageEnd()
{
    QFETCH(bool, printWhole);
    QFETCH(int, lines);
    QFETCH(int, firstLinePage);
    QFETCH(int, lastLinePage);
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("STATUS")});
    for (int i = 1; i <= 52; ++i)
        data.addRow({QStringLiteral("row%1").arg(i), QString()});
    QStringList text;
    // Numbered lines let the test find the first and the last one, and the common prefix lets it
    // count them all.
    for (int i = 1; i <= lines; ++i)
        text.append(QStringLiteral("line%1").arg(i));
    data.addRow({QStringLiteral("tall"), text.join(u'\n')});
    data.addRow({QStringLiteral("after"), QString()});
    const auto report = makeReport(data, 5);
    report->detailBand()->setHeightMode(ReportBand::HeightMode::FollowContent);
    auto *memo = new ReportMemo(QStringLiteral("status"), report->detailBand());
    memo->setGeometry(100, 0, 60, 5);
    memo->setFieldName(QStringLiteral("STATUS"));
    memo->setPrintWhole(printWhole);
    // A rule beside the memo shows whether the stretched elements are split together with the
    // text.
    auto *rule = new ReportLine(QStringLiteral("rule"), report->detailBand());
    rule->setGeometry(99, 0, 0, 5);
    rule->setPosition(ReportLine::Position::Left);
    rule->setStretchWithParent(true);

    const auto doc = report->produce();
    QCOMPARE(pageOf(*doc, QStringLiteral("line1")), firstLinePage);
    // The name field belongs to the top of the row, so it must stay with the memo's first line:
    // neither left behind when the row moves nor put on the continuation page.
    QCOMPARE(pageOf(*doc, QStringLiteral("tall")), firstLinePage);
    QCOMPARE(pageOf(*doc, QStringLiteral("line%1").arg(lines)), lastLinePage);
    QCOMPARE(pageOf(*doc, QStringLiteral("after")), lastLinePage);
    // No line is lost or doubled.
    int printed = 0;
    for (int i = 0; i < doc->pageCount(); ++i) {
        // Each line of a memo is a text of its own in the document. None of the other texts here
        // starts with "line", so the prefix is enough to count them.
        for (const QString &t : doc->pageTexts(i))
            printed += t.startsWith(QStringLiteral("line")) ? 1 : 0;
    }
    QCOMPARE(printed, lines);
    // Where the memo was split, its rule continues at the top of the next page.
    if (firstLinePage != lastLinePage) {
        bool continued = false;
        for (const PagePrimitive &p : doc->page(firstLinePage + 1))
            continued = continued || (p.kind == PagePrimitive::Kind::Line && qAbs(p.y - BodyTop) < 0.001);
        QVERIFY(continued);
    }
}

void tst_ReportPagination::splitRowEndsAboveThePageFooter_data()
{
    // The room left under the filler rows when the row with the three-line memo comes. Its
    // texts are 3.386 mm high (a line of 8 points), the band is drawn 3.17 mm high and the
    // memo's further lines are 3.152 mm apart.
    QTest::addColumn<double>("room");
    QTest::newRow("less than the band: the row moves on") << 3.0;
    QTest::newRow("the band fits, its texts do not") << 3.25;
    QTest::newRow("the texts fit, the second line does not") << 5.0;
    QTest::newRow("two lines fit") << 6.6;
}

// Uses texts that are slightly higher than the band they stand in. Measuring the remaining room by
// the band's height alone would let a text run into the page footer, or let the two pieces of a
// split row print over other texts.
void tst_ReportPagination::splitRowEndsAboveThePageFooter()
{
    QFETCH(double, room);
    // Height of a line of 8 points, about 3.386 mm. The filler rows take this height rather than
    // the band's 3.17 mm, because the band follows its content.
    constexpr double TextHeight = 8 * 0.4233;
    constexpr int Fillers = 70;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("STATUS")});
    for (int i = 1; i <= Fillers; ++i)
        data.addRow({QStringLiteral("row%1").arg(i), QString()});
    data.addRow({QStringLiteral("tall"), QStringLiteral("line1\nline2\nline3")});
    data.addRow({QStringLiteral("after"), QString()});
    const auto report = makeReport(data, 3.17);
    // The page header leaves `room` under the filler rows.
    const double header = 284.3 - 5 - Fillers * TextHeight - room;
    // The 70 fillers take about 237.05 mm, so the header becomes about 42.25 mm minus the room,
    // for example 37.25 mm for a room of 5.0. BodyTop does not apply to this test.
    report->pageHeaderBand()->setHeight(header);
    report->detailBand()->setHeightMode(ReportBand::HeightMode::FollowContent);
    // The field made by makeReport() is a child object of its band and is found by its object
    // name. Its height and font are set to match the memo, so both texts of a row end at the same
    // place.
    auto *name = report->detailBand()->findChild<ReportDataText *>(QStringLiteral("name"));
    name->setHeight(TextHeight);
    name->setFontSize(8);
    auto *memo = new ReportMemo(QStringLiteral("status"), report->detailBand());
    memo->setGeometry(100, 0, 60, TextHeight);
    memo->setFontSize(8);
    memo->setFieldName(QStringLiteral("STATUS"));
    auto *rule = new ReportLine(QStringLiteral("rule"), report->detailBand());
    rule->setGeometry(99, 0, 0, 3.17);
    rule->setPosition(ReportLine::Position::Left);
    rule->setStretchWithParent(true);

    const auto doc = report->produce();
    // The same position as BodyBottom, written out from the page height, the margin and the footer
    // height because the header height is different here.
    const double footerTop = 284.3 + 6.35 - 5;
    int lines = 0;
    for (int i = 0; i < doc->pageCount(); ++i) {
        // Kept in a local constant because `texts` holds pointers into it; the list must stay
        // alive and unchanged until the boxes are compared.
        const QVector<PagePrimitive> page = doc->page(i);
        QVector<const PagePrimitive *> texts;
        for (const PagePrimitive &p : page) {
            // Page numbers are a kind of their own and are included, so a row that prints over the
            // footer's text is caught by the comparison of boxes as well.
            if (p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::PageNumber)
                texts.append(&p);
            if (p.kind == PagePrimitive::Kind::Text && p.text.startsWith(QStringLiteral("line")))
                ++lines;
            // Nothing above the footer reaches into it.
            if (p.y < footerTop - 0.001)
                QVERIFY2(p.y + p.h <= footerTop + 0.001, qPrintable(QStringLiteral("page %1: %2 at %3 + %4")
                                                                        .arg(i + 1)
                                                                        .arg(doc->printedText(p, i))
                                                                        .arg(p.y)
                                                                        .arg(p.h)));
        }
        // And no two texts share any of their boxes.
        for (qsizetype a = 0; a < texts.size(); ++a) {
            // Starts behind `a`, so each pair is compared once and no text is compared with
            // itself.
            for (qsizetype b = a + 1; b < texts.size(); ++b) {
                const QRectF ra(texts[a]->x, texts[a]->y, texts[a]->w, texts[a]->h);
                const QRectF rb(texts[b]->x, texts[b]->y, texts[b]->w, texts[b]->h);
                // One box is shrunk by a thousandth of a millimetre on each side. Texts that
                // follow each other directly share an edge, and rounding must not make that look
                // like an overlap.
                QVERIFY2(!ra.adjusted(0.001, 0.001, -0.001, -0.001).intersects(rb),
                         qPrintable(doc->printedText(*texts[a], i) + " / " + doc->printedText(*texts[b], i)));
            }
        }
    }
    QCOMPARE(lines, 3);
    QCOMPARE(pageOf(*doc, QStringLiteral("row%1").arg(Fillers)), 0);
    // In none of the cases does the rest of the first page hold all three lines, so the row behind
    // the memo starts on the second page each time.
    QCOMPARE(pageOf(*doc, QStringLiteral("after")), 1);
}

// One report holds three kinds of totals: those of a group, those of the whole report, and one
// printed in each group footer but reset only at the end. The last argument but one decides the
// reset, not the band the total stands in.
void tst_ReportPagination::totalsResetAtTheirGroupOrAtTheEnd()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    data.addRow({QStringLiteral("A"), QStringLiteral("a1"), 1.5});
    data.addRow({QStringLiteral("A"), QStringLiteral("a2"), QVariant()}); // empty: sums as 0, counts
    data.addRow({QStringLiteral("B"), QStringLiteral("b1"), 1000.75});
    data.addRow({QStringLiteral("B"), QStringLiteral("b2"), -2});
    data.addRow({QStringLiteral("B"), QStringLiteral("b3"), QStringLiteral("x")}); // not a number
    const auto report = makeReport(data);
    // Sets the separators the expected texts use: a comma for decimals and a dot for thousands.
    report->setFormatSettings(FormatSettings::brazilian());
    ReportGroup *group = report->addGroup(QStringLiteral("group"), QStringLiteral("G"));
    group->footerBand()->setHeight(5);
    addCalc(group->footerBand(), QStringLiteral("groupCount"), ReportCalc::Type::Count, QStringLiteral("V"), group, 0);
    // In the format string the comma stands for grouping and the dot for decimals, whatever the
    // settings print for them. The part after the semicolon is for negative values.
    addCalc(group->footerBand(), QStringLiteral("groupSum"), ReportCalc::Type::Sum, QStringLiteral("V"), group, 40)
        ->setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    report->summaryBand()->setHeight(5);
    addCalc(report->summaryBand(), QStringLiteral("count"), ReportCalc::Type::Count, QString(), nullptr, 0);
    addCalc(report->summaryBand(), QStringLiteral("sum"), ReportCalc::Type::Sum, QStringLiteral("V"), nullptr, 40)
        ->setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    // A total shown in a group footer but reset only at the end runs on across groups.
    addCalc(group->footerBand(), QStringLiteral("running"), ReportCalc::Type::Count, QString(), nullptr, 80);

    const auto doc = report->produce();
    // Group A gives count 2, sum 1.5 and running count 2. Group B gives count 3, sum 1000.75 - 2 +
    // 0 = 998.75 and running count 5, as the text "x" adds nothing but is counted. The summary
    // gives 5 and 1.5 + 998.75 = 1000.25, the only value large enough to show the thousands
    // separator.
    QCOMPARE(doc->pageTexts(0).join(u' '),
             QStringLiteral("Title a1 a2 2 1,500 2 b1 b2 b3 3 998,750 5 5 1.000,250 1 de 1"));
}

void tst_ReportPagination::summaryWithSubReportAndRegionMovingBelowIt_data()
{
    QTest::addColumn<int>("legendRows");
    QTest::addColumn<bool>("legendVisible");
    QTest::newRow("two legend rows") << 2 << true;
    QTest::newRow("five legend rows") << 5 << true;
    QTest::newRow("legend hidden: the region moves up") << 2 << false;
}

// Checks that an element tied to a sub-report follows its real height, whether it grows past its
// design height, or is hidden and takes no room.
void tst_ReportPagination::summaryWithSubReportAndRegionMovingBelowIt()
{
    QFETCH(int, legendRows);
    QFETCH(bool, legendVisible);
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 3);
    TableDataSource legend({QStringLiteral("KIND"), QStringLiteral("QTY")});
    for (int i = 1; i <= legendRows; ++i)
        legend.addRow({QStringLiteral("kind%1").arg(i), i * 10});
    const auto report = makeReport(data);
    ReportBand *summary = report->summaryBand();
    summary->setHeightMode(ReportBand::HeightMode::FollowContent);
    summary->setHeight(40);
    auto *sub = new ReportSubReport(QStringLiteral("legend"), summary);
    // The design height of 10 mm is only a starting value: the sub-report's bands take 19 mm with
    // two rows and 31 mm with five.
    sub->setGeometry(0, 5, 190, 10);
    sub->setVisible(legendVisible);
    sub->setDataSource(&legend);
    sub->titleBand()->setHeight(6);
    addLabel(sub->titleBand(), QStringLiteral("legendTitle"), QStringLiteral("Legenda"), 0, 0);
    sub->detailBand()->setHeight(4);
    addField(sub->detailBand(), QStringLiteral("kind"), QStringLiteral("KIND"), 0, 0);
    addField(sub->detailBand(), QStringLiteral("qty"), QStringLiteral("QTY"), 50, 0);
    sub->summaryBand()->setHeight(5);
    addCalc(sub->summaryBand(), QStringLiteral("qtySum"), ReportCalc::Type::Sum, QStringLiteral("QTY"), nullptr, 50);
    auto *region = new ReportRegion(QStringLiteral("observation"), summary);
    region->setGeometry(0, 20, 190, 15);
    // Ties the region to the sub-report's lower edge. The design leaves 20 - (5 + 10) = 5 mm
    // between them, and that distance is kept wherever the edge ends up.
    region->setShiftRelativeTo(sub);
    region->setBorder(true);
    addLabel(region, QStringLiteral("observationTitle"), QStringLiteral("Observação"), 2, 1);
    auto *memo = new ReportMemo(QStringLiteral("observationText"), region);
    memo->setGeometry(2, 6, 180, 4);
    memo->setText(QStringLiteral("one\n\ntwo\nthree"));

    const auto doc = report->produce();
    QCOMPARE(doc->pageCount(), 1);
    const QVector<PagePrimitive> page = doc->page(0);
    const double summaryTop = BodyTop + 3 * 5;
    // Title, rows and summary of the sub-report: 6 + 8 + 5 = 19 mm for two rows.
    const double legendHeight = 6 + 4 * legendRows + 5;
    // With two rows the region starts at 31.35 + 5 + 19 + 5 = 60.35 mm, with five at 72.35.
    // Hidden, the sub-report counts as 0 mm high but keeps its top, so the region moves up to
    // 41.35 mm.
    const double regionTop = legendVisible ? summaryTop + 5 + legendHeight + 5 : summaryTop + 5 + 5;
    // findText() gives null for a text that is not on the page, which is what a hidden sub-report
    // must lead to.
    QCOMPARE(findText(page, QStringLiteral("Legenda")) != nullptr, legendVisible);
    if (legendVisible) {
        QVERIFY_NEAR(findText(page, QStringLiteral("Legenda"))->y, summaryTop + 5);
        // The quantities are 10, 20 and so on, so their sum is 5n(n + 1): 30 for two rows and 150
        // for five. It differs from the single quantities in both cases, so the search finds the
        // total and not a row.
        QVERIFY_NEAR(findText(page, QString::number(legendRows * (legendRows + 1) * 5))->y,
                     summaryTop + 5 + 6 + 4 * legendRows);
    }
    QVERIFY_NEAR(findText(page, QStringLiteral("Observação"))->y, regionTop + 1);
    // The region's frame grows with the memo's four lines (the empty one kept).
    ReportTextMetrics metrics;
    const double memoHeight = 4 + 3 * metrics.lineHeight(memo->font());
    for (const PagePrimitive &p : page) {
        if (p.kind == PagePrimitive::Kind::Rect) {
            QVERIFY_NEAR(p.y, regionTop);
            // 6 mm above the memo, the grown memo, and the 15 - 6 - 4 = 5 mm that the design
            // leaves below it.
            QVERIFY_NEAR(p.h, 6 + memoHeight + 5);
        }
    }
    QVERIFY_NEAR(findText(page, QStringLiteral("three"))->y, regionTop + 6 + 3 * metrics.lineHeight(memo->font()));
}

// Each case lists the page of the text above the part and the page of the part itself. Both are
// the same when the band stays or moves as one piece, and differ when the part goes on alone.
void tst_ReportPagination::summaryWithWholePartsAtThePageEnd_data()
{
    QTest::addColumn<bool>("subReport"); // else a memo printed whole
    QTest::addColumn<bool>("splitsBeforeWholeParts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("totalPage");
    QTest::addColumn<int>("partPage");
    // The summary: "Total" from 1 to 5 mm, the part from 5 mm (the legend 6 + 4 x 4 + 5 = 27 mm, the
    // memo of four lines about 13.5 mm), "after" 1 mm below the part. 50 rows leave 19.3 mm,
    // 52 rows 9.3 mm, 53 rows 4.3 mm.
    QTest::newRow("sub-report: the band moves whole") << true << false << 50 << 1 << 1;
    QTest::newRow("sub-report goes on alone") << true << true << 50 << 0 << 1;
    QTest::newRow("sub-report that fits stays") << true << true << 40 << 0 << 0;
    QTest::newRow("memo printed whole: the band moves whole") << false << false << 52 << 1 << 1;
    QTest::newRow("memo printed whole goes on alone") << false << true << 52 << 0 << 1;
    // What stands above the part does not fit either: nothing is left behind.
    QTest::newRow("room for less than the total") << true << true << 53 << 1 << 1;
}

// Runs the same checks with a sub-report or a memo as the part that must not be split. Both print
// the texts "kind1" to "kind4", so the checks need not know which one is in use.
void tst_ReportPagination::summaryWithWholePartsAtThePageEnd()
{
    QFETCH(bool, subReport);
    QFETCH(bool, splitsBeforeWholeParts);
    QFETCH(int, rows);
    QFETCH(int, totalPage);
    QFETCH(int, partPage);
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, rows);
    TableDataSource legend({QStringLiteral("KIND")});
    for (int i = 1; i <= 4; ++i)
        legend.addRow({QStringLiteral("kind%1").arg(i)});
    const auto report = makeReport(data);
    ReportBand *summary = report->summaryBand();
    summary->setHeightMode(ReportBand::HeightMode::FollowContent);
    summary->setHeight(12);
    // Allows the band to break just above a part that has to stay whole. Without it, the elements
    // above the part move to the next page along with it.
    summary->setSplitsBeforeWholeParts(splitsBeforeWholeParts);
    addLabel(summary, QStringLiteral("total"), QStringLiteral("Total"), 0, 1);
    ReportElement *part;
    if (subReport) {
        auto *sub = new ReportSubReport(QStringLiteral("legend"), summary);
        sub->setGeometry(0, 5, 190, 5);
        sub->setDataSource(&legend);
        sub->titleBand()->setHeight(6);
        addLabel(sub->titleBand(), QStringLiteral("legendTitle"), QStringLiteral("Legenda"), 0, 0);
        sub->detailBand()->setHeight(4);
        addField(sub->detailBand(), QStringLiteral("kind"), QStringLiteral("KIND"), 0, 0);
        sub->summaryBand()->setHeight(5);
        part = sub;
    } else {
        auto *memo = new ReportMemo(QStringLiteral("note"), summary);
        memo->setGeometry(0, 5, 60, 4);
        memo->setText(QStringLiteral("kind1\nkind2\nkind3\nkind4"));
        memo->setPrintWhole(true);
        part = memo;
    }
    // Follows the part's lower edge, so it has to end up on the part's page and not stay behind
    // with "Total".
    addLabel(summary, QStringLiteral("after"), QStringLiteral("after"), 0, 11)->setShiftRelativeTo(part);

    const auto doc = report->produce();
    QCOMPARE(doc->pageCount(), partPage + 1);
    QCOMPARE(pageOf(*doc, QStringLiteral("row%1").arg(rows)), 0);
    QCOMPARE(pageOf(*doc, QStringLiteral("Total")), totalPage);
    QCOMPARE(pageOf(*doc, QStringLiteral("kind1")), partPage);
    QCOMPARE(pageOf(*doc, QStringLiteral("kind4")), partPage);
    QCOMPARE(pageOf(*doc, QStringLiteral("after")), partPage);
    // Each of the four texts contains "kind" once, so any other count means that a row or line was
    // lost or printed twice. The same goes for "Total" when the band is moved or split.
    QCOMPARE(allTexts(*doc).count(QStringLiteral("kind")), 4);
    QCOMPARE(allTexts(*doc).count(QStringLiteral("Total")), 1);
    QCOMPARE(doc->pageTexts(partPage).last(), QStringLiteral("%1 de %1").arg(partPage + 1));
    // The total right under the last row; a part that went on alone starts at the top of the page.
    const double summaryTop = totalPage == 0 ? BodyTop + rows * 5 : BodyTop;
    QVERIFY_NEAR(findText(doc->page(totalPage), QStringLiteral("Total"))->y, summaryTop + 1);
    // A part that stays with the text above it keeps its 5 mm offset in the band. One that goes on
    // alone loses it, so its first text stands at 16.35 mm and not at 21.35.
    const double partTop = partPage == totalPage ? summaryTop + 5 : BodyTop;
    const QString first = subReport ? QStringLiteral("Legenda") : QStringLiteral("kind1");
    QVERIFY_NEAR(findText(doc->page(partPage), first)->y, partTop);
}

// Produces the same report four times while columns are hidden, moved and put back. Comparing
// complete dumps shows that nothing of an earlier production stays in the report's elements.
void tst_ReportPagination::hidingAndMovingColumnsBetweenProductions()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 80);
    const auto report = makeReport(data);
    auto *weight = addField(report->detailBand(), QStringLiteral("weight"), QStringLiteral("V"), 60, 0);
    auto *title = addLabel(report->pageHeaderBand(), QStringLiteral("weightTitle"), QStringLiteral("Peso"), 60, 5);
    auto *date = new ReportSystemVariable(QStringLiteral("printed"), report->pageFooterBand());
    date->setType(ReportSystemVariable::Type::PrintDate);
    date->setGeometry(0, 0, 30, 4);

    const QString full = dump(*report->produce());
    // Elements are looked up in the whole report by object name, whichever band they are in. The
    // lookup must return the very object that was added, since the changes below go through it.
    QCOMPARE(report->element(QStringLiteral("weight")), weight);
    report->element<ReportDataText>(QStringLiteral("weight"))->setVisible(false);
    report->element(QStringLiteral("name"))->setLeft(40);
    title->setVisible(false);
    const QString hidden = dump(*report->produce());
    QVERIFY(hidden != full);
    QVERIFY(!hidden.contains(QStringLiteral("Peso")));
    // The moved field's x in the dump: 40 mm from the left plus the margin of 6.35. The spaces
    // around it keep it from matching part of a longer number.
    QVERIFY(hidden.contains(QStringLiteral(" 46.350 ")));
    QCOMPARE(dump(*report->produce()), hidden); // same state, same output
    weight->setVisible(true);
    title->setVisible(true);
    report->element(QStringLiteral("name"))->setLeft(10);
    // With the settings restored the output must equal the first dump in full, not just contain
    // the hidden title again.
    QCOMPARE(dump(*report->produce()), full);
}

// Drives the producer by hand to get a moment between two pages: start() first, then producePage()
// until it returns false, then takeDocument(). Changes made at that moment, outside any event,
// must not show in the pages still to come.
void tst_ReportPagination::productionDependsOnlyOnTheStateAtItsStart()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 120);
    const auto report = makeReport(data);
    ReportProducer producer(*report);
    producer.start();
    QVERIFY(producer.producePage());
    report->element(QStringLiteral("name"))->setVisible(false);
    report->element<ReportLabel>(QStringLiteral("title"))->setText(QStringLiteral("Changed"));
    // The call above has already made the first page. This loop makes the others from the state
    // taken at start().
    while (producer.producePage()) {}
    const auto doc = producer.takeDocument();
    QCOMPARE(doc->pageCount(), 3);
    // The name field is hidden by now and the title has another text, yet the last page still
    // prints both as they were.
    QVERIFY(doc->pageTexts(2).contains(QStringLiteral("row120")));
    QVERIFY(doc->pageTexts(2).contains(QStringLiteral("Title")));
}

// 60 rows make two pages, 53 and 7, so the page header's event comes twice. The handlers set texts
// that are printed straight afterwards, which works only if each event comes before its band is
// laid out.
void tst_ReportPagination::eventsAdjustElementsBeforeTheReportPagesAndSummary()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 60);
    const auto report = makeReport(data);
    auto *title = report->element<ReportLabel>(QStringLiteral("title"));
    report->summaryBand()->setHeight(5);
    auto *summaryText = addLabel(report->summaryBand(), QStringLiteral("summaryText"), QString(), 0, 0);
    int pages = 0;
    QStringList order;
    connect(report.get(), &Report::beforePrint, this, [&] {
        order << QStringLiteral("report");
        // Reset at the start of each production, so the numbering of the headers would begin at 1
        // again if the report were produced a second time.
        pages = 0;
    });
    connect(report->pageHeaderBand(), &ReportBand::beforePrint, this, [&] {
        order << QStringLiteral("page");
        title->setText(QStringLiteral("Header %1").arg(++pages));
    });
    connect(report->summaryBand(), &ReportBand::beforePrint, this, [&] {
        order << QStringLiteral("summary");
        summaryText->setText(QStringLiteral("rows %1").arg(data.rowCount()));
    });
    const auto doc = report->produce();
    // The summary comes last, after the header of the page it stands on. No second report event
    // may come in between, or the page counter would start again.
    QCOMPARE(order, QStringList({QStringLiteral("report"), QStringLiteral("page"), QStringLiteral("page"),
                                 QStringLiteral("summary")}));
    QVERIFY(doc->pageTexts(0).contains(QStringLiteral("Header 1")));
    QVERIFY(doc->pageTexts(1).contains(QStringLiteral("Header 2")));
    QVERIFY(doc->pageTexts(1).contains(QStringLiteral("rows 60")));
}

// The bands an event leaves as they were print as before; what it changes prints from the next
// band on. A sub-report whose data a handler reads again with its columns in another order prints
// each field's own column.
void tst_ReportPagination::eventChangesReachTheNextBands()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    for (int i = 1; i <= 6; ++i)
        data.addRow({QString(), QStringLiteral("n%1").arg(i), QStringLiteral("v%1").arg(i)});
    const auto report = makeReport(data);
    auto *name = report->element<ReportDataText>(QStringLiteral("name"));
    int rows = 0;
    // Comes once before each row, so the change made at the fourth call already applies to the
    // fourth row: n1 to n3 print from NAME, v4 to v6 from V.
    connect(report->detailBand(), &ReportBand::beforePrint, this, [&] {
        if (++rows == 4)
            name->setFieldName(QStringLiteral("V"));
    });

    TableDataSource legend({QStringLiteral("KIND"), QStringLiteral("QTY")});
    legend.addRow({QStringLiteral("kind1"), QStringLiteral("qty1")});
    report->summaryBand()->setHeight(20);
    auto *sub = new ReportSubReport(QStringLiteral("legend"), report->summaryBand());
    sub->setGeometry(0, 0, 190, 10);
    sub->setDataSource(&legend);
    sub->detailBand()->setHeight(4);
    addField(sub->detailBand(), QStringLiteral("kind"), QStringLiteral("KIND"), 0, 0);
    addField(sub->detailBand(), QStringLiteral("qty"), QStringLiteral("QTY"), 50, 0);
    // The same row read again with the columns swapped: KIND is now the second value.
    connect(report->summaryBand(), &ReportBand::beforePrint, this, [&] {
        // Renames the columns without touching the values: "kind1" now belongs to QTY and "qty1"
        // to KIND. A field that kept the column position found before this event would print the
        // wrong value.
        legend.setFieldNames({QStringLiteral("QTY"), QStringLiteral("KIND")});
    });

    const auto doc = report->produce();
    const QStringList texts = doc->pageTexts(0);
    for (const char *printed : {"n1", "n2", "n3", "v4", "v5", "v6"})
        QVERIFY2(texts.contains(QLatin1String(printed)), printed);
    for (const char *notPrinted : {"v3", "n4"})
        QVERIFY2(!texts.contains(QLatin1String(notPrinted)), notPrinted);
    // The texts of a row come from left to right, so the element at 0 mm is listed before the one
    // at 50 mm. indexOf() gives -1 for a missing text, and the two conditions below together rule
    // that out for both.
    const int kind = int(texts.indexOf(QStringLiteral("qty1")));
    const int qty = int(texts.indexOf(QStringLiteral("kind1")));
    QVERIFY(kind >= 0 && qty > kind); // the element "kind" (left) prints the column named KIND
}

// An exception thrown in an event handler must leave produce() as it is, with its type and
// message, instead of ending up as a document that is cut short.
void tst_ReportPagination::failuresStopTheProduction()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 3);
    const auto report = makeReport(data);
    connect(report->summaryBand(), &ReportBand::beforePrint, this,
            [] { throw ReportError(QStringLiteral("falha na legenda")); });
    // Written out instead of using the macro because the message is compared as well as the type.
    try {
        report->produce();
        QFAIL("the event's exception must stop the production");
    } catch (const ReportError &e) {
        QCOMPARE(e.message(), QStringLiteral("falha na legenda"));
    }

    addField(report->detailBand(), QStringLiteral("wrong"), QStringLiteral("MISSING"), 0, 0);
    QVERIFY_THROWS_EXCEPTION(ReportError, report->produce());
}

// Header and footer take 290 mm of the 284.3 mm available, so the body would have less than no
// height. A new page would not give the first row any more room, and starting pages until it fits
// would never end; an error has to come instead.
void tst_ReportPagination::headerAndFooterLeavingNoRoomFailInsteadOfLooping()
{
    TableDataSource data({QStringLiteral("G"), QStringLiteral("NAME"), QStringLiteral("V")});
    addRows(data, 3);
    const auto report = makeReport(data);
    report->pageHeaderBand()->setHeight(200);
    report->pageFooterBand()->setHeight(90);
    QVERIFY_THROWS_EXCEPTION(ReportError, report->produce());
}

// Creates the application object, which measuring text with fonts needs, and runs the test slots.
// The moc file is included after it because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same file.
QTEST_MAIN(tst_ReportPagination)
#include "tst_reportpagination.moc"
