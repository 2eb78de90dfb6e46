// A preview run of report R13 whose list statement fails. Before the first page exists there is
// nothing to preview: the preview closes, the database's message shows once over the filter window,
// and the window is usable as it was (its next run gives the pages). A failure after the first page
// keeps the pages made so far in the open preview, the message shown over it. Before the run a table
// of the list is renamed away; after the first page, on the server the same table is renamed away
// between two parts, and on the file (whose tables cannot change while it is read) a view in place
// of the slaughter lots fails the statement of the next part. With R13_TEST_DATABASE=server the runs
// read a throwaway PostgreSQL server holding the same plant.

#include "R13TestSupport.h"

#include "data/R13Error.h"
#include "reportengine/ReportBand.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QApplication>
#include <QSqlDriver>
#include <QCheckBox>
#include <QMessageBox>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

using namespace R13TestSupport;

namespace {

// While true, every slaughter lot the file's list reads fails its statement (failLotsOnRequest).
bool lotsFail = false;

void lotsFailFunction(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, lotsFail ? 1 : 0);
}

const QString plantDatabase = QStringLiteral("falhas");

// The message boxes that open while it lives, closed as their default button does, with what was
// on the screen when each opened.
struct FailureMessages
{
    struct Box
    {
        QString text;
        QWidget *owner = nullptr; // the window the box was shown over
        bool previewVisible = false; // a preview was on the screen under the box
    };

    FailureMessages()
        : watch([](QWidget *window) { return qobject_cast<QMessageBox *>(window) != nullptr; },
                [this](QWidget *window) {
                    auto *box = static_cast<QMessageBox *>(window);
                    Box seen;
                    seen.text = box->text();
                    seen.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                    for (QWidget *top : QApplication::topLevelWidgets())
                        seen.previewVisible |= qobject_cast<TCF_Preview7 *>(top) && top->isVisible();
                    boxes << seen;
                    box->close();
                    if (seen.owner && seen.owner->isVisible())
                        seen.owner->activateWindow();
                })
    {}

    QVector<Box> boxes;
    ModalWatch watch;
};

} // namespace

class tst_R13FailedPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void failureBeforeTheFirstPageOpensNoPreview();
    void failureAfterTheFirstPageKeepsItsPages();

private:
    bool onServer() const { return m_server != nullptr; }
    // Puts a view in place of the slaughter lots whose rows fail the statement that reads them while
    // lotsFail is true.
    void failLotsOnRequest();
    // Renames the weighings' carcass table away (or back): the list's statement no longer finds it.
    void renameCarcassTable(bool away);
    std::unique_ptr<R13FilterForm> openWindow();
    // The texts of a whole preview run from the window, which must succeed.
    QStringList wholeRun(R13FilterForm &window);

    std::unique_ptr<PlantFixture::Plant> m_plant;
    std::unique_ptr<ThrowawayServer> m_server;
    bool m_renamed = false;
    bool m_failingView = false;
};

void tst_R13FailedPreview::initTestCase()
{
    // Three days of 850 head: about a hundred pages, read in three parts of the orders' dates.
    m_plant = PlantFixture::Plant::demo(3, 850);
    createSharedLookups();
    if (qEnvironmentVariable("R13_TEST_DATABASE") != QLatin1String("server"))
        return;
    m_server = std::make_unique<ThrowawayServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    const QString user = QStringLiteral("supervisor");
    const QString password = QStringLiteral("s3gr3do"); // the demo plant's
    try {
        m_server->loadPlant(m_plant->path, plantDatabase, user, password);
    } catch (const R13Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    DatabaseConnection &connection = m_plant->connection();
    connection.setParam(DatabaseConnection::Database, m_server->url(plantDatabase));
    connection.setParam(DatabaseConnection::User_Name, user);
    connection.setParam(DatabaseConnection::Password, password);
    connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
    connection.open();
    QCOMPARE(connection.dialect().name(), QStringLiteral("PostgreSQL"));
}

void tst_R13FailedPreview::cleanupTestCase()
{
    destroySharedLookups();
    m_plant.reset();
    m_server.reset();
}

void tst_R13FailedPreview::init()
{
    m_renamed = false;
    m_failingView = false;
}

void tst_R13FailedPreview::cleanup()
{
    if (m_renamed)
        renameCarcassTable(false);
    lotsFail = false;
    if (m_failingView) {
        PlantFixture::exec(m_plant->path, QStringLiteral("DROP VIEW LOTE_ABATE"));
        PlantFixture::exec(m_plant->path, QStringLiteral("ALTER TABLE LOTE_ABATE_DADOS RENAME TO LOTE_ABATE"));
    }
}

void tst_R13FailedPreview::renameCarcassTable(bool away)
{
    const QString from = away ? QStringLiteral("CARCACA_PESAGEM") : QStringLiteral("CARCACA_PESAGEM_FORA");
    const QString to = away ? QStringLiteral("CARCACA_PESAGEM_FORA") : QStringLiteral("CARCACA_PESAGEM");
    if (onServer())
        m_server->adminExec(plantDatabase, QStringLiteral("ALTER TABLE norta_pec.%1 RENAME TO %2").arg(from, to));
    else
        PlantFixture::exec(m_plant->path, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
    m_renamed = away;
}

void tst_R13FailedPreview::failLotsOnRequest()
{
    const QVariant handle = m_plant->connection().sqlDatabase().driver()->handle();
    QCOMPARE(handle.typeName(), "sqlite3*");
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
    QCOMPARE(sqlite3_create_function(native, "R13_TEST_LOTS_FAIL", 0, SQLITE_UTF8, nullptr, lotsFailFunction, nullptr,
                                     nullptr),
             SQLITE_OK);
    PlantFixture::exec(m_plant->path, QStringLiteral("ALTER TABLE LOTE_ABATE RENAME TO LOTE_ABATE_DADOS"));
    PlantFixture::exec(m_plant->path,
                       QStringLiteral("CREATE VIEW LOTE_ABATE AS SELECT ID_LOTE_ABATE, CODIGO_EMPRESA, DATA_ABATE, "
                                      "CASE WHEN R13_TEST_LOTS_FAIL() = 1 THEN "
                                      "RAISE_ERROR('no such table: carcaca_pesagem') ELSE SEQUENCIA END SEQUENCIA, "
                                      "ID_DESTINO_ABATE FROM LOTE_ABATE_DADOS"));
    m_failingView = true;
}

std::unique_ptr<R13FilterForm> tst_R13FailedPreview::openWindow()
{
    auto window = std::make_unique<TF_RMapeamentoDesossaV7>();
    window->show();
    // Every weighing of the line.
    auto *slaughterRange = window->findChild<QCheckBox *>(QStringLiteral("cbFiltrarDataAbate"));
    if (slaughterRange->isChecked())
        slaughterRange->click();
    return window;
}

QStringList tst_R13FailedPreview::wholeRun(R13FilterForm &window)
{
    PreviewWatch previews;
    window.B_Visualiza()->click();
    if (previews.count != 1)
        qWarning("the run gave no preview");
    return previews.texts;
}

void tst_R13FailedPreview::failureBeforeTheFirstPageOpensNoPreview()
{
    const std::unique_ptr<R13FilterForm> window = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    renameCarcassTable(true);

    FailureMessages messages;
    PreviewWatch previews; // closes a preview left open, which would wait for the user
    window->B_Visualiza()->click();
    QCOMPARE(previews.count, 0);
    QCOMPARE(messages.boxes.size(), 1);
    const FailureMessages::Box &box = messages.boxes.first();
    QVERIFY2(box.text.contains(QLatin1String("carcaca_pesagem"), Qt::CaseInsensitive), qPrintable(box.text));
    QCOMPARE(box.owner, window.get());
    QVERIFY(!box.previewVisible);
    QVERIFY(window->findChildren<TCF_Preview7 *>().isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(window->isEnabled());

    // The same window runs the report once the table is back.
    renameCarcassTable(false);
    QVERIFY(wholeRun(*window).size() > 100);
    QCOMPARE(messages.boxes.size(), 1);
}

void tst_R13FailedPreview::failureAfterTheFirstPageKeepsItsPages()
{
    const std::unique_ptr<R13FilterForm> window = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Each detail row takes a millisecond here, so that the run certainly lasts while the steps
    // look at it, on any machine.
    ReportEngine::Report &report = window->relatorio().ppRelatorio();
    const QMetaObject::Connection slowRows =
        connect(report.detailBand(), &ReportEngine::ReportBand::beforePrint, this, [] { QThread::msleep(1); });
    const auto restoreSpeed = qScopeGuard([&] { disconnect(slowRows); });

    // The file is read while the preview shows (its tables cannot change then): once the first page
    // is there, the slaughter lots that the next part reads fail its statement.
    if (!onServer())
        failLotsOnRequest();

    FailureMessages messages;
    bool sawTheFailure = false;
    ModalDriver::whenModalActive<TCF_Preview7>([&](TCF_Preview7 *preview) {
        auto *viewer = preview->findChild<ReportViewer *>();
        QTRY_VERIFY(viewer->pageCount() >= 1);
        QVERIFY(viewer->isGenerating());
        if (onServer())
            renameCarcassTable(true); // the next part's statement fails
        else
            lotsFail = true;
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->failure().isEmpty(), 60000);
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(messages.boxes.first().owner, preview);
        QVERIFY(preview->isVisible());
        QVERIFY(viewer->pageCount() >= 1);
        QCOMPARE(viewer->absolutePageNo(), 1);
        QVERIFY(!viewer->document()->pageTexts(0).isEmpty());
        sawTheFailure = true;
        preview->close();
    });
    window->B_Visualiza()->click();
    QVERIFY(sawTheFailure);
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY2(messages.boxes.first().text.contains(QLatin1String("carcaca_pesagem"), Qt::CaseInsensitive),
             qPrintable(messages.boxes.first().text));
    QVERIFY(window->isVisible());
    QVERIFY(window->isEnabled());
}

QTEST_MAIN(tst_R13FailedPreview)
#include "tst_r13failedpreview.moc"
