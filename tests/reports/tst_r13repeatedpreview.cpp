// Report R13 previewed twenty times from one filter window, the preview closed each time, as a
// supervisor does through a shift: every run shows the same pages, and nothing a run creates stays
// behind in the window or the application once its preview has closed. Run under the sanitized
// build, the program's exit also proves that nothing of the runs leaked.

#include "R13TestSupport.h"

#include "tests/fixtures/PlantFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace R13TestSupport;

namespace {

constexpr int Runs = 20;

// What a run leaves in the process: the window's objects and every widget of the application.
struct Footprint
{
    qsizetype windowObjects = 0;
    qsizetype widgets = 0;
    bool operator==(const Footprint &) const = default;
};

Footprint footprintOf(const QWidget &window)
{
    // A closed preview's parts that were deleted later are gone once the deferred deletions ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {window.findChildren<QObject *>().size(), QApplication::allWidgets().size()};
}

} // namespace

namespace QTest {
template<> char *toString(const Footprint &footprint)
{
    return qstrdup(qPrintable(
        QStringLiteral("%1 objects in the window, %2 widgets").arg(footprint.windowObjects).arg(footprint.widgets)));
}
} // namespace QTest

class tst_R13RepeatedPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void cleanupTestCase();
    void twentyPreviewsInOneWindow();

private:
    std::unique_ptr<PlantFixture::Plant> m_plant;
};

void tst_R13RepeatedPreview::initTestCase_data()
{
    addVariantRows();
}

void tst_R13RepeatedPreview::initTestCase()
{
    // A day of the demo plant: a report of a few pages, with groups, legend and summary.
    m_plant = PlantFixture::Plant::demo(1, 40);
}

void tst_R13RepeatedPreview::cleanupTestCase()
{
    m_plant.reset();
}

void tst_R13RepeatedPreview::twentyPreviewsInOneWindow()
{
    const std::unique_ptr<R13FilterForm> window = filterWindowOfVariant();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbate"))->setDate(QDate(2026, 3, 10));
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbateFinal"))->setDate(QDate(2026, 3, 10));

    PreviewWatch previews;
    QStringList firstTexts;
    Footprint firstFootprint;
    for (int run = 1; run <= Runs; ++run) {
        previews.texts.clear();
        window->B_Visualiza()->click();
        QCOMPARE(previews.count, run);
        QStringList texts = previews.texts;
        texts.erase(std::remove_if(texts.begin(), texts.end(), writtenByTheClock), texts.end());
        const Footprint footprint = footprintOf(*window);
        if (run == 1) {
            QVERIFY(texts.contains(QStringLiteral("Total Geral")));
            firstTexts = texts;
            firstFootprint = footprint;
            continue;
        }
        QCOMPARE(texts, firstTexts);
        QCOMPARE(footprint, firstFootprint);
    }
}

QTEST_MAIN(tst_R13RepeatedPreview)
#include "tst_r13repeatedpreview.moc"
