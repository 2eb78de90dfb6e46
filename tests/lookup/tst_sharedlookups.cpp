// The library's two shared lookup windows: created after the data module, replaced when created
// again, gone after destruction; none without the data module.

#include "compat/QtCompat.h"
#include "data/R13Error.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/C_PesquisaMultiplaSelecao7.h"
#include "lookup/SharedLookups.h"
#include "tests/lookup/LookupTestSupport.h"

#include <QPointer>
#include <QTest>

// createdAndDestroyed() follows the two windows through the library's global pointers, while
// noDataModuleNoLookup() makes the same call without a LookupTest::Plant and expects it to throw.
class tst_SharedLookups : public QObject
{
    Q_OBJECT

private slots:
    void createdAndDestroyed();
    void noDataModuleNoLookup();
};

void tst_SharedLookups::createdAndDestroyed()
{
    // Stays in scope to the end of the test, so both creations run with it.
    LookupTest::Plant plant;
    createSharedLookups();
    // A QPointer turns null when its object is deleted, so it still tells the fate of the first
    // window after the global points to a second one.
    QPointer<TF_PesquisaGlobal7> single = F_PesquisaGlobal7;
    QPointer<TF_PesquisaGlobal7Report> report = F_PesquisaGlobal7Report;
    QVERIFY(single && report);
    QCOMPARE(single->objectName(), QStringLiteral("F_PesquisaGlobal7"));
    QCOMPARE(report->objectName(), QStringLiteral("F_PesquisaGlobal7Report"));
    QVERIFY(!single->isVisible() && !report->isVisible());

    createSharedLookups();
    // No event loop runs in between, so the old windows must be gone by the time the call returns.
    QVERIFY(!single && !report);
    QVERIFY(F_PesquisaGlobal7 && F_PesquisaGlobal7Report);

    single = F_PesquisaGlobal7;
    destroySharedLookups();
    QVERIFY(!single);
    QVERIFY(!F_PesquisaGlobal7 && !F_PesquisaGlobal7Report);
    // Destroying again with both globals already null must be harmless.
    destroySharedLookups();
}

void tst_SharedLookups::noDataModuleNoLookup()
{
    QVERIFY_THROWS_EXCEPTION(R13Error, createSharedLookups());
    QVERIFY(!F_PesquisaGlobal7 && !F_PesquisaGlobal7Report);
    QVERIFY_THROWS_EXCEPTION(R13Error, TF_PesquisaMultiplaSelecao7());
}

QTEST_MAIN(tst_SharedLookups)
#include "tst_sharedlookups.moc"
