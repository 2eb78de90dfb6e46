// The lookups of the R13 filter windows of both variants, driven as a user drives them: F3 or the button beside the
// family, habilitation and production-order edits opens the real lookup window; what is chosen
// there lands in the edit and its exit check runs.

#include "data/R13Error.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/C_PesquisaMultiplaSelecao7.h"
#include "tests/lookup/LookupTestSupport.h"
#include "tests/reports/R13TestSupport.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace R13TestSupport;

namespace {

// Drives the lookup windows that the R13 filter forms open, and checks what each choice leaves in
// the edits, captions, focus and messages. Qt Test repeats the test functions for the rows of a
// global table, and a new window with its plant is built before each run. A test first registers
// with ModalDriver what to do inside the dialog and only then calls openLookup, because the dialog
// is handled while that call is still running. The handlers record what they saw in local
// variables, and the test compares these after the dialog has closed.
const QString FamilyGone = QStringLiteral("Família de Rendimento não encontrada no Sistema!");

// What the user does in the report lookup window.
enum class Gesture { SearchSingleHit, SearchInactiveSingleHit, OkOnNoRows, Cancel };

} // namespace

// Lets QVariant hold a Gesture, which addColumn and QFETCH need. The macro specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Gesture)

class tst_R13FilterLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void familyAndHabilitation_data();
    void familyAndHabilitation();
    void chosenFamilyGoneMeanwhile();
    void ordersAppendedBelowTheTypedOnes_data();
    void ordersAppendedBelowTheTypedOnes();
    void chosenOrdersFollowTheTypedLines_data();
    void chosenOrdersFollowTheTypedLines();
    void orderLookupWithoutDeboningRange();
    void orderLookupDays_data();
    void orderLookupDays();
    void orderLookupStopsOnANonIntegerLine();
    void cancelledOrderLookupChangesNothing();

private:
    template<class T> T *control(const char *name) const;
    // Types a value into a code edit and moves the focus on, so that its exit check runs.
    void enterCode(const char *edit, const QString &text);
    // Opens the lookup of an edit with F3 in it or with its button.
    void openLookup(const char *edit, const char *button, bool byF3);
    // Leaves the deboning filter switched on with both edges set. It may be called whatever state
    // the switch is in.
    void setDeboningRange(const QDateTime &from, const QDateTime &to);
    // Runs statements on the plant file through a connection of its own (the window's connection
    // reads the plant read-only).
    void writePlant(const QStringList &statements) const;

    // Owns the window under test and the plant it reads. It is filled by init and emptied by
    // cleanup, so the helpers may be called only between the two.
    std::unique_ptr<VariantWindow> m_session;
};

template<class T> T *tst_R13FilterLookups::control(const char *name) const
{
    // The namespace has to be named: inside the class, the member template of the same name hides
    // the free function.
    return R13TestSupport::control<T>(m_session->window.get(), name);
}

// Qt Test takes the rows added here as its global table and runs the test functions once for each
// of them, multiplied by their own rows. The nine rows of familyAndHabilitation therefore run nine
// times per global row.
void tst_R13FilterLookups::initTestCase_data()
{
    addVariantRows();
}

void tst_R13FilterLookups::init()
{
    // Some tests change the plant: chosenFamilyGoneMeanwhile deletes a family and
    // orderLookupWithoutDeboningRange inserts orders. A session kept between runs would carry
    // those changes into the next one.
    m_session = std::make_unique<VariantWindow>();
    // Widgets get keyboard focus only in an active window, so the focus waits in the helpers would
    // time out without this.
    QVERIFY(QTest::qWaitForWindowActive(m_session->window.get()));
}

void tst_R13FilterLookups::cleanup()
{
    // Qt Test calls cleanup after a failed check too, so a test that stops halfway leaves no
    // window behind for the next one.
    m_session.reset();
}

void tst_R13FilterLookups::enterCode(const char *edit, const QString &text)
{
    auto *line = control<QLineEdit>(edit);
    line->setFocus();
    // Focus arrives through the event loop, so it is waited for and not read at once.
    QTRY_VERIFY(line->hasFocus());
    // Selecting first makes the typed text replace the old content. Typing 101 into an edit
    // showing 0 would otherwise add to the 0.
    line->selectAll();
    QTest::keyClicks(line, text);
    // The check box only serves as a place for the focus to go. Leaving the edit is what starts
    // its exit check.
    control<QCheckBox>("cbCamarasSequestro")->setFocus();
    QTRY_VERIFY(!line->hasFocus());
}

void tst_R13FilterLookups::openLookup(const char *edit, const char *button, bool byF3)
{
    // A dialog that has just closed may leave the window inactive. Tests that open the lookup
    // twice depend on this.
    m_session->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_session->window.get()));
    if (byF3) {
        // Taken as a plain QWidget because the helper serves the one-line code edits as well as
        // the multi-line order box.
        QWidget *box = control<QWidget>(edit);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_F3);
    } else {
        // The focus is not moved first on this path, so the edit need not have it when its button
        // is pressed.
        QTest::mouseClick(control<QToolButton>(button), Qt::LeftButton);
    }
}

void tst_R13FilterLookups::setDeboningRange(const QDateTime &from, const QDateTime &to)
{
    auto *range = control<QCheckBox>("cbFiltrarDataDesossa");
    // A click toggles the box, so clicking one that is already checked would switch the range off.
    if (!range->isChecked())
        range->click();
    control<QDateTimeEdit>("cxDateEditDataDesossaInicial")->setDateTime(from);
    control<QDateTimeEdit>("cxDateEditDataDesossaFinal")->setDateTime(to);
}

void tst_R13FilterLookups::writePlant(const QStringList &statements) const
{
    // The helper is also called from a handler running inside a dialog's event loop, and Qt does
    // not support exceptions passing through its event handling. The error becomes a test failure
    // with its message. Statements run in order, and those after a failing one are not run.
    try {
        for (const QString &statement : statements)
            PlantFixture::exec(m_session->plant.path, statement);
    } catch (const R13Error &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void tst_R13FilterLookups::familyAndHabilitation_data()
{
    // Object names are kept as QByteArray because control takes a const char pointer, which
    // constData supplies.
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<bool>("byF3");
    QTest::addColumn<QString>("start"); // the code typed before the lookup
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("word");
    // The code and caption expected at the end. Where nothing is chosen they equal the starting
    // ones, so those rows prove that the edit was left alone.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");

    // These must match the object names in the windows letter for letter, including the accent in
    // btnFamília and the spelling of btnHabiitacao. A tidied spelling would no longer find the
    // button.
    const QByteArray family = "edtFamilia", familyButton = "btnFamília", familyLabel = "lblFamilia";
    const QByteArray habilitation = "edtHabilitacao", habilitationButton = "btnHabiitacao",
                     habilitationLabel = "lblHabilitacao";
    QTest::newRow("family by F3") << family << familyButton << familyLabel << true << "101" << Gesture::SearchSingleHit
                                  << "DIANT"
                                  << "102"
                                  << "DIANTEIRO";
    QTest::newRow("family by its button")
        << family << familyButton << familyLabel << false << "0" << Gesture::SearchSingleHit << "ESPECIAL"
        << "101"
        << "TRASEIRO ESPECIAL";
    // Starts from 101 so that the return to 0 is visible. The <Todas> row is not among the
    // families first offered and appears only once the inactive ones are shown.
    QTest::newRow("family row <Todas> sets it back to all")
        << family << familyButton << familyLabel << false << "101" << Gesture::SearchInactiveSingleHit << "Todas"
        << "0"
        << "<Todas>";
    QTest::newRow("family lookup cancelled")
        << family << familyButton << familyLabel << true << "101" << Gesture::Cancel << ""
        << "101"
        << "TRASEIRO ESPECIAL";
    QTest::newRow("family: OK on no rows chooses nothing")
        << family << familyButton << familyLabel << false << "101" << Gesture::OkOnNoRows << "NENHUMA"
        << "101"
        << "TRASEIRO ESPECIAL";
    QTest::newRow("habilitation by F3") << habilitation << habilitationButton << habilitationLabel << true << "0"
                                        << Gesture::SearchSingleHit << "EUROP"
                                        << "2"
                                        << "UNIAO EUROPEIA";
    QTest::newRow("habilitation by its button") << habilitation << habilitationButton << habilitationLabel << false
                                                << "2" << Gesture::SearchSingleHit << "INTERNO"
                                                << "1"
                                                << "MERCADO INTERNO";
    QTest::newRow("habilitation row < Todos > sets it back to all")
        << habilitation << habilitationButton << habilitationLabel << true << "2" << Gesture::SearchInactiveSingleHit
        << "Todos"
        << "0"
        << "<Todas>";
    QTest::newRow("habilitation lookup cancelled")
        << habilitation << habilitationButton << habilitationLabel << false << "2" << Gesture::Cancel << ""
        << "2"
        << "UNIAO EUROPEIA";
}

void tst_R13FilterLookups::familyAndHabilitation()
{
    QFETCH(QByteArray, edit);
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, label);
    QFETCH(bool, byF3);
    QFETCH(QString, start);
    QFETCH(Gesture, gesture);
    QFETCH(QString, word);
    QFETCH(QString, code);
    QFETCH(QString, caption);

    enterCode(edit.constData(), start);
    // Created after the starting code has been entered, so the count covers the lookup alone.
    MessageBoxWatch messages;
    QStringList offered;
    bool opened = false;
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        // Compares with the global lookup window, so another modal dialog opening in its place
        // would fail the test.
        opened = dialog == F_PesquisaGlobal7Report;
        // Read before any gesture, since the search narrows the grid and the full offer could not
        // be seen afterwards.
        offered = LookupTest::gridColumn(LookupTest::gridOf(dialog), 1);
        switch (gesture) {
        case Gesture::SearchInactiveSingleHit:
            // The inactive rows have to be switched on before the search, or the word would find
            // nothing. The case then falls through to the ordinary search.
            LookupTest::part<QCheckBox>(dialog, "chkInativos")->click();
            [[fallthrough]];
        // No OK is clicked here: a search that leaves a single row confirms that row and closes
        // the window.
        case Gesture::SearchSingleHit:
            LookupTest::searchFor(dialog, word);
            break;
        case Gesture::OkOnNoRows:
            LookupTest::searchFor(dialog, word);
            // Makes sure the grid is really empty before OK, otherwise the row would be testing an
            // ordinary choice.
            QCOMPARE(LookupTest::gridOf(dialog)->model()->rowCount(), 0);
            LookupTest::clickOk(dialog);
            break;
        case Gesture::Cancel:
            dialog->reject();
            break;
        }
    });
    openLookup(edit.constData(), button.constData(), byF3);

    // Without this the cancelled rows would pass even if no lookup had opened, because they expect
    // the starting values.
    QVERIFY(opened);
    // The family list is the window's family query: families of quarter types 1 to 3, ordered by code.
    if (edit == "edtFamilia")
        QCOMPARE(offered, QStringList({"TRASEIRO ESPECIAL", "DIANTEIRO"}));
    else
        QCOMPARE(offered, QStringList({"MI - MERCADO INTERNO", "UE - UNIAO EUROPEIA"}));
    QCOMPARE(control<QLineEdit>(edit.constData())->text(), code);
    QCOMPARE(control<QLabel>(label.constData())->text(), caption);
    QCOMPARE(messages.count(), 0);
    // enterCode left the focus on the check box, so after a lookup by the button this shows that
    // the lookup itself brings the focus to the edit.
    QCOMPARE(m_session->window->focusWidget(), control<QWidget>(edit.constData()));
    // The lookup window is a shared object that still exists after closing. No query may remain in
    // it for a later user to pick up.
    QVERIFY(F_PesquisaGlobal7Report->parametrosPesquisa.Sql.isEmpty());
}

void tst_R13FilterLookups::chosenFamilyGoneMeanwhile()
{
    // A valid code to start from, so that the reset to 0 at the end can be told from an edit that
    // never changed.
    enterCode("edtFamilia", QStringLiteral("101"));
    MessageBoxWatch messages;
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        QTableView *grid = LookupTest::gridOf(dialog);
        // The families are listed by code, 101 and then 102, so row 1 is the one deleted below.
        // Checking its name guards against choosing another.
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("DIANTEIRO"));
        grid->setCurrentIndex(grid->model()->index(1, 1));
        // The deletion falls between the loading of the list and OK. The grid still shows 102, so
        // the choice succeeds and only the exit check can notice that the family is gone.
        writePlant({QStringLiteral("DELETE FROM FAMILIA WHERE CODIGO_FAMILIA = 102")});
        LookupTest::clickOk(dialog);
    });
    openLookup("edtFamilia", "btnFamília", false);

    // The family's exit check refuses the code chosen and says so.
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.text(), FamilyGone);
    // The edit goes to 0, meaning all families, and not back to the 101 it held before the lookup.
    QCOMPARE(control<QLineEdit>("edtFamilia")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLabel>("lblFamilia")->text(), QStringLiteral("<Todas>"));
}

void tst_R13FilterLookups::ordersAppendedBelowTheTypedOnes_data()
{
    QTest::addColumn<bool>("byF3");
    QTest::newRow("by F3") << true;
    QTest::newRow("by the button") << false;
}

void tst_R13FilterLookups::ordersAppendedBelowTheTypedOnes()
{
    QFETCH(bool, byF3);
    // Deboning on 10/03 only: orders 500 (daily order 9001) and 501; 500's daily order of 11/03 is out.
    setDeboningRange(QDateTime(QDate(2026, 3, 10), QTime(12, 0)), QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    auto *box = control<QPlainTextEdit>("edtOrdemProducao");
    // Deliberately untidy text, with spaces around 777 and an empty line. It must be read as two
    // orders and yet stay in the box exactly as typed.
    box->setPlainText(QStringLiteral(" 777 \n\n12"));

    QStringList offered;
    QVector<qint64> keyListWhileOpen;
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        QVERIFY(qobject_cast<TF_PesquisaMultiplaSelecao7 *>(dialog));
        // The order lookup is expected to be a window without a parent.
        QVERIFY(!dialog->parent());
        offered = LookupTest::gridColumn(LookupTest::gridOf(dialog), 1);
        // Read while the dialog is open, to show that the typed lines are already in key list 1 by
        // then: 777 without its spaces, the empty line skipped, then 12.
        keyListWhileOpen = m_session->plant.keyList(1);
        LookupTest::searchFor(dialog, QStringLiteral("DIANTEIRO")); // one hit: marked and confirmed
    });
    openLookup("edtOrdemProducao", "btnOrdemProducao", byF3);
    // Both edges are 12:00 of the same day, yet two orders are offered, so the range works by
    // whole days. The typed 777 and 12 do not narrow the offer.
    QCOMPARE(offered, QStringList({"500", "501"}));
    QCOMPARE(keyListWhileOpen, QVector<qint64>({777, 12}));
    QCOMPARE(box->toPlainText(), QStringLiteral(" 777 \n\n12\n501"));
    QCOMPARE(m_session->window->focusWidget(), box);
    // The caption is empty because the box now names orders; <Todas> belongs to a blank box.
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QString());

    // A second choice goes below the first; duplicates stay.
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        QTableView *grid = LookupTest::gridOf(dialog);
        // Marks both rows, 500 and 501, to show that several orders can be taken at once. They are
        // appended in grid order, although 501 is already in the box.
        LookupTest::clickCheckBox(grid, 0, 0);
        LookupTest::clickCheckBox(grid, 1, 0);
        LookupTest::clickOk(dialog);
    });
    openLookup("edtOrdemProducao", "btnOrdemProducao", byF3);
    QCOMPARE(box->toPlainText(), QStringLiteral(" 777 \n\n12\n501\n500\n501"));
}

void tst_R13FilterLookups::chosenOrdersFollowTheTypedLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // after choosing order 501
    // The line break already typed is used, so 501 does not end up below an empty line.
    QTest::newRow("after a line break at the end") << "500\n"
                                                   << "500\n501";
    // Trailing blank lines are dropped, including one that holds only a space.
    QTest::newRow("after blank lines at the end") << "500\n\n \n"
                                                  << "500\n501";
    // Only the end of the text is tidied: the empty line between 500 and 12 stays, and so does the
    // space after 12.
    QTest::newRow("blank lines between typed ones and spaces after the last stay") << "500\n\n12 \n"
                                                                                   << "500\n\n12 \n501";
    // With nothing typed but blanks, the chosen order becomes the first line.
    QTest::newRow("a box of blank lines") << " \n\n"
                                          << "501";
}

// The chosen orders go on the line right after the last typed one, never after an empty line.
void tst_R13FilterLookups::chosenOrdersFollowTheTypedLines()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    // Within this one day the search word matches order 501 alone, so the search confirms it
    // without a click on OK.
    setDeboningRange(QDateTime(QDate(2026, 3, 10), QTime(12, 0)), QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    auto *box = control<QPlainTextEdit>("edtOrdemProducao");
    box->setPlainText(typed);
    ModalDriver::whenModalActive(
        [&](QDialog *dialog) { LookupTest::searchFor(dialog, QStringLiteral("DIANTEIRO")); }); // 501 only
    openLookup("edtOrdemProducao", "btnOrdemProducao", false);
    QCOMPARE(box->toPlainText(), result);
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QString());
}

// Three orders are set around the edges of the period: 502 was weighed 59 months ago, 503 61
// months ago and 504 at 23:59 today. Their other dates are all the same day in 2020, so only the
// weighing time can tell them apart. A whole month of margin on either side of the 60 keeps months
// of different length from changing the result.
void tst_R13FilterLookups::orderLookupWithoutDeboningRange()
{
    // With the deboning range off the lookup offers what was weighed from 60 months before the
    // server's day to the end of that day; an empty box gets the chosen orders as its only lines.
    writePlant({
        QStringLiteral("INSERT INTO TABELA_PCP VALUES (502, 'OP RECENTE', 10, 1, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO TABELA_PCP VALUES (503, 'OP ANTIGA', 10, 1, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO TABELA_PCP VALUES (504, 'OP DE HOJE', 10, 1, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO ORDEM_PRODUCAO VALUES (9502, 502, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO ORDEM_PRODUCAO VALUES (9503, 503, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO ORDEM_PRODUCAO VALUES (9504, 504, '2020-01-01 00:00:00')"),
        QStringLiteral("INSERT INTO PESAGEM_DESOSSA VALUES (502, 9502, 1, NULL, 1, 40.0, "
                       "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-59 months'), NULL)"),
        QStringLiteral("INSERT INTO PESAGEM_DESOSSA VALUES (503, 9503, 1, NULL, 1, 40.0, "
                       "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-61 months'), NULL)"),
        QStringLiteral("INSERT INTO PESAGEM_DESOSSA VALUES (504, 9504, 1, NULL, 1, 40.0, "
                       "strftime('%Y-%m-%d 23:59:00', 'now', 'localtime'), NULL)"),
    });
    // The test relies on the range being off when the window opens, so this is checked and not
    // set.
    QVERIFY(!control<QCheckBox>("cbFiltrarDataDesossa")->isChecked());
    // The fixture's own weighings of March 2026 count while they are within the 60 months.
    const bool marchWithin = QDate(2026, 3, 10) >= QDate::currentDate().addMonths(-60);
    // Order 500 is expected twice, once for each of its daily orders, since the deboning of 10/03
    // and of 11/03 both fall in this longer period.
    QStringList expected = marchWithin ? QStringList({"500", "500", "501"}) : QStringList();
    // 503 is left out on purpose: 61 months lies before the start of the period.
    expected << "502"
             << "504";

    QStringList offered;
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        offered = LookupTest::gridColumn(LookupTest::gridOf(dialog), 1);
        LookupTest::searchFor(dialog, QStringLiteral("HOJE"));
    });
    openLookup("edtOrdemProducao", "btnOrdemProducao", false);
    QCOMPARE(offered, expected);
    QCOMPARE(control<QPlainTextEdit>("edtOrdemProducao")->toPlainText(), QStringLiteral("504"));
}

void tst_R13FilterLookups::orderLookupDays_data()
{
    QTest::addColumn<bool>("rangeOn");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");

    // The same date is passed as the server's day in orderLookupDays below, and the two must
    // change together. Sixty months before it is 15/12/2021, the start expected in the rows with
    // no start of their own.
    const QDate server(2026, 12, 15);
    // The start has a later time of day than the end, which shows that the times are dropped and
    // only the days count.
    const QDateTime from(QDate(2026, 3, 10), QTime(18, 30)), to(QDate(2026, 3, 31), QTime(6, 0));
    // This date stands for an edit left empty.
    const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("range on: its days") << true << from << to << QDate(2026, 3, 10) << QDate(2026, 3, 31);
    QTest::newRow("range off: 60 months up to the server's day")
        << false << from << to << QDate(2021, 12, 15) << server;
    QTest::newRow("range on, empty edges") << true << dayZero << dayZero << QDate(2021, 12, 15) << server;
    // The missing start is counted back from the server's day and not from the end given:
    // 15/12/2021, not 31/03/2021.
    QTest::newRow("range on, empty start only") << true << dayZero << to << QDate(2021, 12, 15) << QDate(2026, 3, 31);
    // Only day zero itself counts as empty; the day after it is used as an ordinary date.
    QTest::newRow("range on, day after day zero")
        << true << dayZero.addDays(1) << to << QDate(1899, 12, 31) << QDate(2026, 3, 31);
}

void tst_R13FilterLookups::orderLookupDays()
{
    QFETCH(bool, rangeOn);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    const auto days = R13FilterParams::orderLookupDays(rangeOn, from, to, QDate(2026, 12, 15));
    QCOMPARE(days.start, start);
    QCOMPARE(days.end, end);
}

void tst_R13FilterLookups::orderLookupStopsOnANonIntegerLine()
{
    // The second line has the letter O in place of the zero.
    control<QPlainTextEdit>("edtOrdemProducao")->setPlainText(QStringLiteral("500\n5O1"));
    MessageBoxWatch messages;
    // Any lookup window that opened would be noted and closed.
    bool opened = false;
    // The filter picks out the order lookup only and leaves the message box to the other watch. A
    // modal lookup left open would keep the test from going on.
    ModalWatch lookups([](QWidget *window) { return qobject_cast<TF_PesquisaMultiplaSelecao7 *>(window) != nullptr; },
                       [&opened](QWidget *window) {
                           opened = true;
                           window->close();
                       });
    openLookup("edtOrdemProducao", "btnOrdemProducao", true);
    QTRY_COMPARE(messages.count(), 1);
    // Gives a lookup that opened late, after the message, time to show up before the next check
    // says that there was none.
    QTest::qWait(100);
    QVERIFY(!opened);
    QCOMPARE(messages.text(), QStringLiteral("'5O1' não é um número inteiro válido de ordem de produção."));
    QCOMPARE(messages.icon(), QMessageBox::Critical);
    // The text stays as typed, so the user can correct the line.
    QCOMPARE(control<QPlainTextEdit>("edtOrdemProducao")->toPlainText(), QStringLiteral("500\n5O1"));
}

void tst_R13FilterLookups::cancelledOrderLookupChangesNothing()
{
    setDeboningRange(QDateTime(QDate(2026, 3, 10), QTime(0, 0)), QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    auto *box = control<QPlainTextEdit>("edtOrdemProducao");
    ModalDriver::whenModalActive([&](QDialog *dialog) {
        // A row is marked before cancelling, to show that a mark alone carries nothing into the
        // box.
        LookupTest::clickCheckBox(LookupTest::gridOf(dialog), 0, 0);
        dialog->reject();
    });
    openLookup("edtOrdemProducao", "btnOrdemProducao", false);
    QCOMPARE(box->toPlainText(), QString());
    // The box is still blank, so its caption goes on saying that all orders are meant.
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QStringLiteral("<Todas>"));
}

QTEST_MAIN(tst_R13FilterLookups)
#include "tst_r13filterlookups.moc"
