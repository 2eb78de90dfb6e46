// The drivers' own messages (Qt's SQL drivers' English warnings, the server's notices) stay out of
// the user's sight while a connection object lives: they reach the handler installed before only as
// debug messages of the channel r13.sql.driver, and only when that channel is enabled. Every other
// message passes unchanged, and the last connection puts the previous handler back.

#include "data/DatabaseConnection.h"
#include "data/DriverMessages.h"

#include <QtTest>

#include <memory>

namespace {

// Holds copies of what a message handler is given, because the context and its category pointer
// are good only during the call, while the tests compare after it has returned.
struct Seen
{
    QtMsgType type;
    QString category;
    QString text;
};
QList<Seen> seen;

// A Qt message handler is a plain function without user data, so what it captures goes into the
// file-level list. A context without a category is stored as an empty text, since the pointer may
// be null.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    seen.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
}

} // namespace

class tst_DriverMessages : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and data row. The capturing handler must be in place before a
    // connection object exists, since the handler installed at that moment is the one that gets
    // the messages back later.
    void init()
    {
        seen.clear();
        m_before = qInstallMessageHandler(capture);
    }
    void cleanup()
    {
        // Drops the rule set by channelKeepsThemForTheLog; left in force, it would let driver
        // messages through as debug messages in the other tests.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_before);
    }
    void driverMessagesAreKeptFromTheUser_data();
    void driverMessagesAreKeptFromTheUser();
    void channelKeepsThemForTheLog();
    void previousHandlerComesBack();

private:
    QtMessageHandler m_before = nullptr;
};

void tst_DriverMessages::driverMessagesAreKeptFromTheUser_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("driver");
    QTest::newRow("prepare on a lost session") << "QSqlQuery::prepare: database not open" << true;
    QTest::newRow("connection still in use")
        << "QSqlDatabasePrivate::removeDatabase: connection 'r13' is still in use" << true;
    QTest::newRow("statement freed after the session ended")
        << "Unable to free statement: FATAL:  terminating connection due to administrator command" << true;
    QTest::newRow("server notice") << "WARNING:  there is no transaction in progress" << true;
    QTest::newRow("another warning") << "QWidget::setLayout: Attempting to set a layout" << false;
}

void tst_DriverMessages::driverMessagesAreKeptFromTheUser()
{
    QFETCH(QString, message);
    QFETCH(bool, driver);
    {
        // The inner block bounds the connection's life: the warning is sent while it exists, and
        // the counts are read after it has gone.
        DatabaseConnection connection(QStringLiteral("DBXConnection"));
        qWarning("%s", qPrintable(message));
    }
    QCOMPARE(seen.size(), driver ? 0 : 1);
    if (!driver) {
        QCOMPARE(seen.first().type, QtWarningMsg);
        QCOMPARE(seen.first().text, message);
    }
}

void tst_DriverMessages::channelKeepsThemForTheLog()
{
    // The category is switched on before any message is sent. Both texts must then arrive as debug
    // messages: one caught from qWarning, the other handed straight to keep().
    QLoggingCategory::setFilterRules(QStringLiteral("r13.sql.driver.debug=true"));
    {
        DatabaseConnection connection(QStringLiteral("DBXConnection"));
        qWarning("QSqlQuery::prepare: database not open");
        DriverMessages::keep("NOTICE:  relation \"clausula_in\" already exists, skipping");
    }
    QCOMPARE(seen.size(), 2);
    for (const Seen &message : seen) {
        QCOMPARE(message.type, QtDebugMsg);
        QCOMPARE(message.category, QStringLiteral("r13.sql.driver"));
    }
    QCOMPARE(seen.first().text, QStringLiteral("QSqlQuery::prepare: database not open"));
}

void tst_DriverMessages::previousHandlerComesBack()
{
    {
        auto first = std::make_unique<DatabaseConnection>(QStringLiteral("a"));
        auto second = std::make_unique<DatabaseConnection>(QStringLiteral("b"));
        // Destroys the older of two connections first, so the test shows that the filter depends
        // on some connection still living and not on the one that came first.
        first.reset();
        qWarning("QSqlQuery::exec: database not open"); // the second one still holds the handler
        QCOMPARE(seen.size(), 0);
    }
    qWarning("QSqlQuery::exec: database not open");
    QCOMPARE(seen.size(), 1);
    // qInstallMessageHandler returns the handler it replaces, so installing capture once more is a
    // way to read which handler was in force.
    const QtMessageHandler current = qInstallMessageHandler(capture);
    QVERIFY(current == &capture);
}

QTEST_GUILESS_MAIN(tst_DriverMessages)
#include "tst_drivermessages.moc"
