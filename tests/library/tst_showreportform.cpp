// Showing a report window: the clock check of the modal showing (3 hours exactly passes), the
// modeless showing, and a server clock that cannot be read.

#include "compat/QtCompat.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "library/ShowReportForm.h"
#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"

#include <QDialog>
#include <QPointer>
#include <QtTest>

namespace {

// Half an hour before midnight on the last day of a month, so the passing case of 3 h later lands
// at 02:30 on 1 April. A check that compared only dates or only times of day would refuse it.
const QDateTime Server(QDate(2026, 3, 31), QTime(23, 30, 0));

// Closes the report window once it shows modally, noting that it did.
class ModalShowings
{
public:
    // The watch both proves the showing and ends it: closing the window lets the modal call under
    // test return, which would otherwise block the test. The count is declared before the watch,
    // so it is set before the watch can use it.
    ModalShowings()
        : m_watch(
              [](QWidget *window) {
                  return ModalDriver::isActiveModal(window) && window->objectName() == QLatin1String("report");
              },
              [this](QWidget *window) {
                  ++shown;
                  window->close();
              })
    {}
    int shown = 0;

private:
    ModalWatch m_watch;
};

// The caller decides who destroys the window: the modal tests expect the showing to do it and
// follow it with a QPointer, the modeless ones hold it in a unique_ptr.
QDialog *newReportWindow()
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("report"));
    return window;
}

} // namespace

class tst_ShowReportForm : public QObject
{
    Q_OBJECT

private slots:
    void modalClockCheck_data();
    void modalClockCheck();
    void modelessShowsWithoutCheck();
    void twoModelessCallsGiveTwoWindows();
    void serverClockFailureLeavesTheWindow();
};

// The offset is local minus server, so a server that is ahead gives a negative number: 3 h ahead
// is -10800 and passes, one second more is -10801 and is refused. Both signs are tried because the
// limit holds in both directions.
void tst_ShowReportForm::modalClockCheck_data()
{
    QTest::addColumn<qint64>("localOffset"); // seconds from the server's clock to the local one
    QTest::addColumn<bool>("shown");
    QTest::newRow("same time") << qint64(0) << true;
    QTest::newRow("server 3 h ahead") << qint64(-3 * 3600) << true;
    QTest::newRow("server 3 h behind") << qint64(3 * 3600) << true;
    QTest::newRow("server 3 h 1 s ahead") << qint64(-3 * 3600 - 1) << false;
    QTest::newRow("server 3 h 1 s behind") << qint64(3 * 3600 + 1) << false;
    QTest::newRow("a day apart") << qint64(24 * 3600) << false;
}

// Each row ends in exactly one of two ways, one modal showing or one warning, and the server's
// clock is read once in both.
void tst_ShowReportForm::modalClockCheck()
{
    QFETCH(qint64, localOffset);
    QFETCH(bool, shown);
    int serverReads = 0;
    const ReportClocks clocks{[&serverReads] {
                                  ++serverReads;
                                  return Server;
                              },
                              [localOffset] { return Server.addSecs(localOffset); }};
    QPointer<QDialog> window = newReportWindow();
    ModalShowings modal;
    MessageBoxWatch messages;
    ShowReportForm(window, true, clocks);
    QCOMPARE(serverReads, 1);
    QCOMPARE(modal.shown, shown ? 1 : 0);
    QCOMPARE(messages.count(), shown ? 0 : 1);
    if (!shown) {
        QCOMPARE(messages.text(), QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QCOMPARE(messages.icon(), QMessageBox::Warning);
    }
    QVERIFY(window.isNull()); // destroyed either way
}

// The local clock runs two days ahead, which the modal showing would refuse. The server's clock is
// still read once, but the difference raises no message; the short wait gives a late one time to
// appear.
void tst_ShowReportForm::modelessShowsWithoutCheck()
{
    int serverReads = 0;
    const ReportClocks clocks{[&serverReads] {
                                  ++serverReads;
                                  return Server;
                              },
                              [] { return Server.addDays(2); }};
    std::unique_ptr<QDialog> window(newReportWindow());
    MessageBoxWatch messages;
    ShowReportForm(window.get(), false, clocks);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(serverReads, 1);
    QTest::qWait(50);
    QCOMPARE(messages.count(), 0);
    window->close(); // closing hides; the owner destroys it later
    QVERIFY(!window->isVisible());
}

// The second call must neither reuse nor close the first window: both are visible at the end.
void tst_ShowReportForm::twoModelessCallsGiveTwoWindows()
{
    const ReportClocks clocks{[] { return Server; }, [] { return Server; }};
    std::unique_ptr<QDialog> first(newReportWindow());
    std::unique_ptr<QDialog> second(newReportWindow());
    ShowReportForm(first.get(), false, clocks);
    ShowReportForm(second.get(), false, clocks);
    QVERIFY(first->isVisible() && second->isVisible());
}

// Without a readable server clock (here: no data module) the call fails before showing anything.
void tst_ShowReportForm::serverClockFailureLeavesTheWindow()
{
    // The default clocks are to fail here, so the test first makes sure that no data module
    // exists.
    QVERIFY(!Global_Library);
    for (const bool modal : {true, false}) {
        QPointer<QDialog> window = newReportWindow();
        QVERIFY_THROWS_EXCEPTION(R13Error, ShowReportForm(window, modal, ReportClocks{}));
        QVERIFY(!window.isNull());
        QVERIFY(!window->isVisible());
        // After the exception the window still belongs to the caller, so each round frees its own.
        delete window.data();
    }
}

QTEST_MAIN(tst_ShowReportForm)
#include "tst_showreportform.moc"
