// Report R13's filter window on a PostgreSQL server (a throwaway cluster holding the demo plant):
// its run, preview and print give what they give on the embedded file, and the window survives the
// server's faults (stopped between two runs or during one, crashed, refusing connections, a
// statement cancelled by the server's time limit): one clear message, no preview of a report that
// was not fetched, the window still usable, and the next run works once the server is back. A
// session the server lost is opened again as it was, in the company in force.

#include "R13TestSupport.h"

#include "data/DatabaseHelpers.h"
#include "data/R13Error.h"
#include "lookup/LookupDialog.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QPrinter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <thread>

using namespace ReportEngine;
using namespace R13TestSupport;

namespace {

const QString plantDatabase = QStringLiteral("plant");
const QString plantUser = QStringLiteral("supervisor");
const QString plantPassword = QStringLiteral("s3gr3do"); // the demo fixture's
const QStringList lookupButtons{QStringLiteral("btnFamília"), QStringLiteral("btnHabiitacao"),
                                QStringLiteral("btnOrdemProducao")};

// What a test does to the server before a run, and undoes after it.
enum class Fault {
    StoppedBetweenRuns, // fast shutdown while the window waits
    CrashedBetweenRuns, // immediate shutdown, as a crash
    StoppedDuringRun, // immediate shutdown while the report's query waits for a lock
    RefusingConnections, // the session ended by the administrator, the database closed to new ones
    StatementTimeout, // the report's query cancelled by the server's statement_timeout
};

// The texts of a run's pages without the emission stamp, the one text the clock writes, in the
// pages' order: the list's last key, the weighing's identity, leaves no ties, so the rows come in one
// order on every database.
QStringList withoutClock(const QStringList &texts)
{
    QStringList kept;
    for (const QString &text : texts) {
        if (!writtenByTheClock(text))
            kept << text;
    }
    return kept;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class tst_R13Server : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void runPreviewAndPrintAsOnTheFile();
    void lookupsOfferTheRowsOfTheFile();
    void faultsAreSurvived_data();
    void faultsAreSurvived();
    void lostSessionKeepsTheCompanyInForce();
    void loginWithoutTheRoleIsRefused();
    void escStopsTheServer();

private:
    // Opens the main connection on the server as DBSyncXE does, DEFAULT COMPANY 1.
    void connectToServer();
    // A filter window on the plant's day, printing to m_pdf without a dialog.
    std::unique_ptr<R13FilterForm> openWindow();
    // Clicks "&Visualiza"; the texts of the preview's pages, or an empty list when none opened.
    QStringList preview(R13FilterForm &window);
    // Clicks the button of a lookup of the window; the rows the lookup lists (every column), which
    // is then closed without a choice. Empty when no lookup opened.
    QStringList lookupRows(R13FilterForm &window, const QString &button);
    QString companyInForce();
    // Holds an exclusive lock on the weighings, which the report's query then waits for.
    void lockWeighings();
    void releaseLock();

    std::unique_ptr<PlantFixture::Plant> m_plant;
    std::unique_ptr<ThrowawayServer> m_server;
    QTemporaryDir m_dir;
    QString m_pdf;
    QStringList m_fileTexts; // the day's preview on the embedded file
    QHash<QString, QStringList> m_fileLookups; // the rows of the window's lookups on the file
};

void tst_R13Server::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pdf = m_dir.filePath(QStringLiteral("r13.pdf"));
    m_plant = PlantFixture::Plant::demo(1, 30);
    createSharedLookups(); // as the library's start does
    {
        const std::unique_ptr<R13FilterForm> window = openWindow();
        MessageBoxWatch messages;
        m_fileTexts = preview(*window);
        for (const QString &button : lookupButtons)
            m_fileLookups.insert(button, lookupRows(*window, button));
        QCOMPARE(messages.texts, QStringList());
        QVERIFY(!m_fileTexts.isEmpty());
        for (const QString &button : lookupButtons)
            QVERIFY2(!m_fileLookups.value(button).isEmpty(), qPrintable(button));
    }
    m_server = std::make_unique<ThrowawayServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    try {
        m_server->loadPlant(m_plant->path, plantDatabase, plantUser, plantPassword);
    } catch (const R13Error &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void tst_R13Server::cleanupTestCase()
{
    destroySharedLookups();
    m_plant.reset();
    m_server.reset();
}

void tst_R13Server::init()
{
    connectToServer();
    QFile::remove(m_pdf);
}

void tst_R13Server::cleanup()
{
    // What a failed case left behind: the lock, the server stopped.
    releaseLock();
    if (!QFile::exists(m_server->socketFolder() + QStringLiteral("/data/postmaster.pid")))
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
}

void tst_R13Server::connectToServer()
{
    DatabaseConnection &connection = m_plant->connection();
    connection.setParam(DatabaseConnection::Database, m_server->url(plantDatabase));
    connection.setParam(DatabaseConnection::User_Name, plantUser);
    connection.setParam(DatabaseConnection::Password, plantPassword);
    connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
    connection.open();
    QCOMPARE(connection.dialect().name(), QStringLiteral("PostgreSQL"));
}

std::unique_ptr<R13FilterForm> tst_R13Server::openWindow()
{
    auto window = std::make_unique<TF_RMapeamentoDesossaV7>();
    Report &report = window->relatorio().ppRelatorio();
    report.setShowPrintDialog(false);
    report.printer()->setOutputFormat(QPrinter::PdfFormat);
    report.printer()->setOutputFileName(m_pdf);
    window->show(); // the window's start puts the server's today in the dates
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbate"))->setDate(QDate(2026, 3, 10));
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbateFinal"))->setDate(QDate(2026, 3, 10));
    return window;
}

QStringList tst_R13Server::preview(R13FilterForm &window)
{
    PreviewWatch previews;
    window.B_Visualiza()->click();
    return withoutClock(previews.texts);
}

QStringList tst_R13Server::lookupRows(R13FilterForm &window, const QString &button)
{
    QStringList rows;
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        if (auto *lookup = qobject_cast<LookupDialog *>(dialog)) {
            const MemoryTable &table = lookup->rows();
            for (int row = 0; table.isActive() && row < table.recordCount(); ++row) {
                QStringList values;
                for (int column = 0; column < table.fieldCount(); ++column)
                    values << table.displayText(row, column);
                rows << values.join(QLatin1Char('|'));
            }
        }
        dialog->reject();
    });
    QTest::mouseClick(window.findChild<QToolButton *>(button), Qt::LeftButton);
    return rows;
}

QString tst_R13Server::companyInForce()
{
    return m_plant->column(QStringLiteral("SELECT norta.get_empresa()")).value(0);
}

void tst_R13Server::lockWeighings()
{
    QSqlDatabase db = m_server->adminConnection(plantDatabase, QStringLiteral("lock"));
    QVERIFY(db.transaction());
    QSqlQuery lock(db);
    QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE norta_pec.pesagem_desossa IN ACCESS EXCLUSIVE MODE")),
             qPrintable(lock.lastError().text()));
}

void tst_R13Server::releaseLock()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("lock"), false);
        if (db.isOpen())
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
}

void tst_R13Server::runPreviewAndPrintAsOnTheFile()
{
    const std::unique_ptr<R13FilterForm> window = openWindow();
    MessageBoxWatch messages;
    QCOMPARE(preview(*window), m_fileTexts);
    // A live session is kept: the check at the start of an action does not open another.
    QVERIFY(!m_plant->connection().reopenIfLost());

    window->B_Imprime()->click();
    QCOMPARE(messages.count(), 0);
    QFile pdf(m_pdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), m_pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const QString &text : m_fileTexts)
        QVERIFY2(printed.contains(text.simplified()), qPrintable(QStringLiteral("the PDF lacks '%1'").arg(text)));
}

// The family, habilitation and production-order lookups list on the server what they list on the
// file, in the same order.
void tst_R13Server::lookupsOfferTheRowsOfTheFile()
{
    const std::unique_ptr<R13FilterForm> window = openWindow();
    MessageBoxWatch messages;
    for (const QString &button : lookupButtons)
        QCOMPARE(lookupRows(*window, button), m_fileLookups.value(button));
    QCOMPARE(messages.texts, QStringList());
}

void tst_R13Server::faultsAreSurvived_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("recusou a conexão");
    const QString lost = QStringLiteral("A conexão com o servidor de banco de dados foi perdida.");
    QTest::newRow("stopped between runs") << Fault::StoppedBetweenRuns << refused;
    QTest::newRow("crashed between runs") << Fault::CrashedBetweenRuns << refused;
    QTest::newRow("stopped during a run") << Fault::StoppedDuringRun << lost;
    QTest::newRow("refusing connections")
        << Fault::RefusingConnections << QStringLiteral("não está aceitando novas conexões");
    QTest::newRow("statement timeout") << Fault::StatementTimeout
                                       << QStringLiteral("cancelou a consulta por exceder o tempo limite");
}

void tst_R13Server::faultsAreSurvived()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    const std::unique_ptr<R13FilterForm> window = openWindow();
    MessageBoxWatch messages;
    QCOMPARE(preview(*window), m_fileTexts);

    std::thread stopper;
    switch (fault) {
    case Fault::StoppedBetweenRuns:
        QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
        break;
    case Fault::CrashedBetweenRuns:
        QVERIFY2(m_server->kill(), qPrintable(m_server->error()));
        break;
    case Fault::StoppedDuringRun:
        lockWeighings();
        // The run waits for the lock on this thread; the server goes away meanwhile.
        stopper = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            m_server->kill();
        });
        break;
    case Fault::RefusingConnections:
        m_server->adminExec(QStringLiteral("postgres"),
                            QStringLiteral("ALTER DATABASE plant WITH ALLOW_CONNECTIONS false"));
        m_server->adminExec(QStringLiteral("postgres"),
                            QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                           "pg_stat_activity WHERE usename = 'supervisor'"));
        break;
    case Fault::StatementTimeout:
        m_server->adminExec(plantDatabase, QStringLiteral("ALTER ROLE supervisor SET statement_timeout = '500ms'"));
        connectToServer(); // the setting holds for new sessions
        lockWeighings();
        break;
    }

    QCOMPARE(preview(*window), QStringList()); // no report of rows that were not read
    if (stopper.joinable())
        stopper.join();
    QCOMPARE(messages.count(), 1);
    QVERIFY2(messages.text().contains(message), qPrintable(messages.text()));
    QCOMPARE(messages.icon(), QMessageBox::Critical);
    QVERIFY(window->isVisible());
    QVERIFY(window->isEnabled());

    switch (fault) {
    case Fault::StoppedBetweenRuns:
    case Fault::CrashedBetweenRuns:
    case Fault::StoppedDuringRun:
        releaseLock();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        break;
    case Fault::RefusingConnections:
        m_server->adminExec(QStringLiteral("postgres"),
                            QStringLiteral("ALTER DATABASE plant WITH ALLOW_CONNECTIONS true"));
        break;
    case Fault::StatementTimeout:
        releaseLock();
        m_server->adminExec(plantDatabase, QStringLiteral("ALTER ROLE supervisor RESET statement_timeout"));
        break;
    }

    // The same window runs the same report again, once the server is back.
    QCOMPARE(preview(*window), m_fileTexts);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(companyInForce(), QStringLiteral("1"));
    // And a new connection of the host's (DBSyncXE) opens.
    connectToServer();
    QCOMPARE(companyInForce(), QStringLiteral("1"));
}

void tst_R13Server::lostSessionKeepsTheCompanyInForce()
{
    Global_Library->SetEmpresa(2);
    const std::unique_ptr<R13FilterForm> window = openWindow();
    // The first line of the list is the company's own: the Goiás deboning line of company 2.
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxLinha"))->currentText(),
             QStringLiteral("DESOSSA GOIÁS"));
    MessageBoxWatch messages;
    const QStringList before = preview(*window);
    QVERIFY(!before.isEmpty());
    QVERIFY(before != m_fileTexts); // another line, other rows

    QVERIFY2(m_server->stop(), qPrintable(m_server->error()));
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));

    // The first run after the restart opens a new session in company 2, not in DEFAULT COMPANY 1.
    QCOMPARE(preview(*window), before);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(companyInForce(), QStringLiteral("2"));
    const std::unique_ptr<R13FilterForm> second = openWindow();
    QCOMPARE(second->findChild<QComboBox *>(QStringLiteral("DBLookupComboBoxLinha"))->currentText(),
             QStringLiteral("DESOSSA GOIÁS"));
    QCOMPARE(preview(*second), before);

    // A new connection of the host's starts in the company of its connection text again.
    connectToServer();
    QCOMPARE(companyInForce(), QStringLiteral("1"));
}

// Esc on the preview while the list's statement waits on the server (for a lock the test holds)
// cancels the statement there: the window is usable again at once, with no message, no statement of
// the session runs on the server any more, and the same session runs the report again with its key
// list and company.
void tst_R13Server::escStopsTheServer()
{
    const std::unique_ptr<R13FilterForm> window = openWindow();
    MessageBoxWatch messages;
    lockWeighings();
    // Without a cancel the statement would wait for the lock: it is released after a while, so that
    // such a run fails this test instead of hanging it.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        m_server->adminExec(QStringLiteral("postgres"),
                            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                           "WHERE usename = 'r13admin' AND query LIKE 'LOCK TABLE%'"));
    });
    QElapsedTimer sinceClick;
    qint64 pressedAt = -1;
    QTimer::singleShot(1000, window.get(), [&] {
        if (QWidget *preview = QApplication::activeModalWidget()) {
            pressedAt = sinceClick.elapsed();
            QTest::keyClick(preview, Qt::Key_Escape);
        }
    });
    sinceClick.start();
    window->B_Visualiza()->click();
    const qint64 usableAt = sinceClick.elapsed();
    releaser.join();
    releaseLock();
    QVERIFY2(pressedAt >= 0, "no preview to press Esc on");
    // The window took the key while the statement waited on the server, and was usable soon after.
    QVERIFY2(pressedAt < 1500, qPrintable(QString::number(pressedAt)));
    QVERIFY2(usableAt - pressedAt < 1000, qPrintable(QString::number(usableAt - pressedAt)));
    qInfo("Esc to a usable window: %lld ms", usableAt - pressedAt);
    QCOMPARE(messages.count(), 0);
    QSqlDatabase admin = m_server->adminConnection(plantDatabase, QStringLiteral("activity"));
    {
        QSqlQuery running(admin);
        QVERIFY(running.exec(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'supervisor' AND state <> 'idle'")));
        QVERIFY(running.next());
        QCOMPARE(running.value(0).toInt(), 0);
    }
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("activity"));

    QVERIFY(!m_plant->connection().reopenIfLost()); // the session itself was kept
    QCOMPARE(preview(*window), m_fileTexts);
    QCOMPARE(companyInForce(), QStringLiteral("1"));
    QCOMPARE(messages.count(), 0);
}

QTEST_MAIN(tst_R13Server)
// A login the server takes but that was not granted the plant's role opens no session: the
// connection is refused with the reason, which names neither password, and stays closed.
void tst_R13Server::loginWithoutTheRoleIsRefused()
{
    const QString password = QStringLiteral("s3m-p4p3l");
    m_server->adminExec(plantDatabase,
                        QStringLiteral("CREATE ROLE visitante LOGIN NOINHERIT PASSWORD '%1'").arg(password));
    const auto dropRole = qScopeGuard([this] {
        try {
            m_server->adminExec(plantDatabase, QStringLiteral("DROP OWNED BY visitante; DROP ROLE visitante"));
        } catch (const R13Error &error) {
            qWarning("%s", qPrintable(error.message()));
        }
    });
    DatabaseConnection &connection = m_plant->connection();
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("visitante"));
    connection.setParam(DatabaseConnection::Password, password);
    QString message;
    try {
        connection.open();
    } catch (const R13Error &error) {
        message = error.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("O usuário visitante não pôde habilitar o papel NORTA_USER do banco de "
                                               "dados; peça ao administrador do banco que o conceda.")),
             qPrintable(message));
    QVERIFY(!message.contains(password));
    QVERIFY(!message.contains(plantPassword));
    QVERIFY(!connection.isOpen());
}

#include "tst_r13server.moc"
