// A long run of report R13 in the real preview: page 1 shows while the list's rows still arrive,
// the pages made so far can be paged through while the rest is produced, Esc stops the run in the
// middle and leaves nothing of it behind, and the next run from the same window gives every page
// that the whole list gives at once (as printing and PDF read it).

#include "R13TestSupport.h"

#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reports/R13FilterData.h"
#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"
#include "tests/fixtures/PlantFixture.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace R13TestSupport;

class tst_R13LongPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();
    void pagesComeWhileRowsArrive();

private:
    std::unique_ptr<PlantFixture::Plant> m_plant;
};

void tst_R13LongPreview::initTestCase_data()
{
    addVariantRows();
}

void tst_R13LongPreview::initTestCase()
{
    // Three days of 850 head: a few thousand weighings, about a hundred pages, which the preview
    // reads in three parts of the orders' dates.
    m_plant = PlantFixture::Plant::demo(3, 850);
}

void tst_R13LongPreview::cleanupTestCase()
{
    m_plant.reset();
}

void tst_R13LongPreview::pagesComeWhileRowsArrive()
{
    const std::unique_ptr<R13FilterForm> window = filterWindowOfVariant();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Every weighing of the line.
    auto *slaughterRange = window->findChild<QCheckBox *>(QStringLiteral("cbFiltrarDataAbate"));
    if (slaughterRange->isChecked())
        slaughterRange->click();
    R13Report &run = window->relatorio();
    ReportEngine::Report &report = run.ppRelatorio();

    // The whole list at once, as printing reads it, and its pages.
    const R13Filter filter = window->currentFilter();
    R13FilterData lines;
    lines.openLinhaProducao();
    run.prepare(filter, lines.empresaDaLinha(filter.idLinhaProducao).value_or(0));
    const int totalRows = run.cds_Relatorio().recordCount();
    QVERIFY2(totalRows > 2000, qPrintable(QString::number(totalRows)));
    QVector<QStringList> wholePages;
    QStringList whole;
    {
        const std::unique_ptr<ReportEngine::ReportDocument> document = report.produce();
        for (int page = 0; page < document->pageCount(); ++page) {
            wholePages << document->pageTexts(page);
            whole << wholePages.last();
        }
    }
    const auto withoutClock = [](QStringList texts) {
        texts.erase(std::remove_if(texts.begin(), texts.end(), writtenByTheClock), texts.end());
        return texts;
    };
    // A page made while the run goes on has the same texts, but for the emission time and the page
    // count, which is not known yet ("2/?").
    const auto withoutCount = [&withoutClock](QStringList texts) {
        static const QRegularExpression pageOfCount(QStringLiteral("^\\d+/(\\d+|\\?)$"));
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const QString &text) { return pageOfCount.match(text).hasMatch(); }),
                    texts.end());
        return withoutClock(texts);
    };

    // A run stopped in the middle. Each detail row takes a millisecond here, so that the run
    // certainly lasts while the steps look at it, on any machine.
    const QMetaObject::Connection slowRows =
        connect(report.detailBand(), &ReportEngine::ReportBand::beforePrint, this, [] { QThread::msleep(1); });
    MessageBoxWatch messages;
    bool sawTheRun = false;
    ModalDriver::whenModalActive<TCF_Preview7>([&](TCF_Preview7 *preview) {
        auto *viewer = preview->findChild<ReportViewer *>();
        const ReportEngine::ReportDataSource *rows = report.dataSource();
        QTRY_VERIFY(viewer->pageCount() >= 1);
        QVERIFY(viewer->isGenerating());
        QCOMPARE(viewer->absolutePageNo(), 1);
        QVERIFY2(rows->rowCount() < totalRows, qPrintable(QString::number(rows->rowCount())));

        QTRY_VERIFY(viewer->pageCount() >= 3);
        QVERIFY(viewer->isGenerating());
        QVERIFY2(viewer->statusText().contains(QStringLiteral("linhas lidas")), qPrintable(viewer->statusText()));
        preview->findChild<QToolButton *>(QStringLiteral("SpeedButton5"))->click(); // next page
        QCOMPARE(viewer->absolutePageNo(), 2);
        preview->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click(); // last page made so far
        QVERIFY(viewer->absolutePageNo() >= 3);
        QVERIFY(viewer->document()->pageTexts(1).contains(QStringLiteral("2/?")));
        QCOMPARE(withoutCount(viewer->document()->pageTexts(1)), withoutCount(wholePages.at(1)));

        QVERIFY(viewer->isGenerating());
        QVERIFY(rows->rowCount() < totalRows);
        QTest::keyClick(preview, Qt::Key_Escape);
        sawTheRun = true;
    });
    window->B_Visualiza()->click();
    QVERIFY(sawTheRun);
    QCOMPARE(messages.count(), 0);
    // Nothing of the stopped run stays: not its rows, nor its pages.
    QVERIFY(!run.cds_Relatorio().isActive());
    QCOMPARE(report.dataSource()->rowCount(), 0);
    QVERIFY(window->isVisible());
    QVERIFY(window->isEnabled());
    disconnect(slowRows);

    // The next run, to its end: the pages of the whole list.
    PreviewWatch previews;
    window->B_Visualiza()->click();
    QCOMPARE(previews.count, 1);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(withoutClock(previews.texts), withoutClock(whole));
    QCOMPARE(run.cds_Relatorio().recordCount(), totalRows);
}

QTEST_MAIN(tst_R13LongPreview)
#include "tst_r13longpreview.moc"
