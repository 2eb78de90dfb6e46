// The report lookup, driven as a user drives it, over the family and habilitation statements of
// the report filter window and a few statements of the lookup test plant.

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "reports/R13Sql.h"
#include "tests/lookup/LookupTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace LookupTest;

namespace {

// Compared whole with what the message box shows, so even the space before the exclamation mark
// matters.
const QString StatusMessage = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
// Families by type, without status: the type repeats, so the grid can be filtered by it.
const QString FamiliesToMark = QStringLiteral(
    "SELECT 0 SEL, CODIGO_FAMILIA, DESCRICAO, REFERENCIA_RASTREABILIDADE TIPO FROM NORTA_PCP.FAMILIA ORDER BY 2");

// The resting state of the parameters: no statement, result field 1, default field 2, operator 3,
// word search, single selection. lookUp writes only the statement and the multi flag, so each test
// relies on Open having put the others back here.
bool isReset(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField == QVariant(1) && p.DefaultField == QVariant(2) &&
           p.DefaultOperator == QVariant(3) && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch &&
           !p.utilizaMultiplasSelecao;
}

// How the cells of a grid row look: background of the cell's right end, and whether its text has
// red, dark or white pixels.
struct CellLook
{
    // Holds one sampled pixel, while the three flags below gather over the whole cell.
    QColor background;
    bool red = false;
    bool dark = false;
    bool white = false;
};

// Works on painted pixels instead of model roles, so it sees what is really drawn, selection
// included. The cell rectangle and the grab share the viewport's coordinates, one pixel to one
// unit at a device pixel ratio of 1. The row must be scrolled into view, or its rectangle falls
// outside the image.
CellLook look(QTableView *grid, int row, int column)
{
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    CellLook result;
    // Three pixels in from the right edge, at half height: the text must end before this point for
    // the sample to be background.
    result.background = image.pixelColor(cell.right() - 3, cell.center().y());
    // The outermost pixels are left out so that grid lines and neighbouring cells don't count. A
    // cell with left 0 and width 100 has right 99, and x runs from 1 to 98.
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One matching pixel is enough to set a flag. Blended edge pixels such as (128, 128,
            // 128) match none of the three tests. The selection colour (10, 36, 106) isn't dark
            // either, since its blue exceeds 90. Over a light background white is set by the
            // background itself, so it tells something only on the selected row.
            result.red |= c.red() > 180 && c.green() < 90 && c.blue() < 90;
            result.dark |= c.red() < 90 && c.green() < 90 && c.blue() < 90;
            result.white |= c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    }
    return result;
}

} // namespace

// Runs every test against one dialog and one plant. lookUp fills the dialog's parameters, hands
// the steps to ModalDriver and waits in Open; the steps click and type, and copy what they see
// into locals of the test, which are mostly compared once Open has returned. A failed QVERIFY or
// QCOMPARE inside the steps leaves only the lambda, not the test function. Since the dialog is
// shared, its search word and parameters can pass from one test to the next, which init and the
// reset done by Open keep in check.
class tst_PesquisaGlobal7Report : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void statusFilter();
    void pseudoRowOnlyWithInativos_data();
    void pseudoRowOnlyWithInativos();
    void rowColours();
    void noStatusColumnNoColours();
    void openingSearchNeverCloses();
    void outcomesResetTheParameters_data();
    void outcomesResetTheParameters();
    void resultTexts_data();
    void resultTexts();
    void failedOpeningShowsWhy_data();
    void failedOpeningShowsWhy();
    void statusInsideAnotherWord();
    void multiSelection_data();
    void multiSelection();
    void selectionButtonsActOnShownRows_data();
    void selectionButtonsActOnShownRows();

private:
    // Opens the shared dialog over a statement, runs the steps, and answers the list.
    std::optional<QStringList> lookUp(const QString &sql, const std::function<void()> &steps, bool multi = false);
    QTableView *grid() const;
    QCheckBox *box(const char *name) const;
    void search(const QString &word);

    // Declared before the dialog, so that member destruction, too, takes the dialog first and the
    // plant after it.
    std::unique_ptr<Plant> m_plant;
    std::unique_ptr<TF_PesquisaGlobal7Report> m_dialog;
    // Not owned: it belongs to the dialog and is valid only as long as m_dialog holds it.
    QLineEdit *m_word = nullptr;
};

QTableView *tst_PesquisaGlobal7Report::grid() const
{
    return part<QTableView>(m_dialog.get(), "cxGrid1DBTableView1");
}

QCheckBox *tst_PesquisaGlobal7Report::box(const char *name) const
{
    return part<QCheckBox>(m_dialog.get(), name);
}

// The plant comes first, so that its connection is there before any lookup runs. The widgets are
// checked here once because the tests use them without testing for null.
void tst_PesquisaGlobal7Report::initTestCase()
{
    m_plant = std::make_unique<Plant>();
    m_dialog = std::make_unique<TF_PesquisaGlobal7Report>();
    m_word = part<QLineEdit>(m_dialog.get(), "Word_Search");
    QVERIFY(m_word && grid() && box("chkAtivos") && box("chkInativos"));
    // A new dialog must already be at rest: the first lookUp sets neither the fields nor the
    // operator.
    QVERIFY(isReset(m_dialog->parametrosPesquisa));
}

void tst_PesquisaGlobal7Report::cleanupTestCase()
{
    // Reverse of the order of creation; m_word dangles from here on.
    m_dialog.reset();
    m_plant.reset();
}

// Called by QTest before each test function and each data row. Without it a word such as SERROTE,
// left by one test, would narrow the opening search of the next.
void tst_PesquisaGlobal7Report::init()
{
    m_word->clear();
}

// An answer without value means the lookup was left without choosing; a list, even an empty one,
// means it was confirmed. Both parameters must be set before Open, which consumes them.
std::optional<QStringList> tst_PesquisaGlobal7Report::lookUp(const QString &sql, const std::function<void()> &steps,
                                                             bool multi)
{
    m_dialog->parametrosPesquisa.Sql = sql;
    m_dialog->parametrosPesquisa.utilizaMultiplasSelecao = multi;
    // Must be registered before Open, which doesn't return until the window is done with; nothing
    // placed after it could drive the window.
    ModalDriver::whenActive(m_dialog.get(), steps);
    return m_dialog->Open();
}

// Selecting the old word first makes the typed one replace it. F3 counts as a search from the
// keyboard, so outside multiple selection a single row found is confirmed at once and the dialog
// closes; steps after this call must allow for that.
void tst_PesquisaGlobal7Report::search(const QString &word)
{
    m_word->setFocus();
    m_word->selectAll();
    type(m_word, word);
    QTest::keyClick(m_word, Qt::Key_F3);
}

// Walks the status boxes through their four states: only active, both, only inactive, none. The
// window opens with active alone, so three clicks reach the state without any status, which must
// bring the message and leave the rows as they were.
void tst_PesquisaGlobal7Report::statusFilter()
{
    const QString familia = R13Sql::familia(m_plant->connection().dialect());
    MessageBoxWatch messages;
    QStringList onlyActive, all, onlyInactive, afterMessage, lastLines;
    bool openAfterOneRow = false;
    const auto result = lookUp(familia, [&] {
        QVERIFY(part<QWidget>(m_dialog.get(), "pnlAtivo")->isVisible());
        onlyActive = gridColumn(grid(), 0);
        lastLines << m_dialog->statement().last();
        box("chkInativos")->click();
        all = gridColumn(grid(), 0);
        lastLines << m_dialog->statement().last();
        box("chkAtivos")->click();
        onlyInactive = gridColumn(grid(), 0);
        lastLines << m_dialog->statement().last();
        box("chkInativos")->click();
        afterMessage = gridColumn(grid(), 0);
        // The message box took the activation; keys sent before the dialog has it back could miss
        // the search box.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));

        // A status box's search never confirms a single row; a search from the keyboard does.
        m_word->setText(QStringLiteral("DESCONT"));
        // Both boxes were off after the message, so this click turns Inativos on again and
        // searches with the new word, which leaves family 202 alone.
        box("chkInativos")->click();
        openAfterOneRow = m_dialog->isVisible() && gridColumn(grid(), 0) == QStringList{"202"};
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        m_word->setFocus();
        QTest::keyClick(m_word, Qt::Key_F3);
    });
    QCOMPARE(onlyActive, (QStringList{"101", "102", "201", "301"}));
    // Active and inactive rows together: four and two make six. Family 401, which the selection
    // tests find in the family table, doesn't come out of this statement under any status.
    QCOMPARE(all, (QStringList{"0", "101", "102", "201", "202", "301"}));
    QCOMPARE(onlyInactive, (QStringList{"0", "202"}));
    // With both boxes ticked the filter line is empty instead of naming both values.
    QCOMPARE(lastLines, (QStringList{" AND ATIVO = 1 ", "", " AND ATIVO = 0 "}));
    // Exactly one message over the whole run, so the later click on Inativos must not bring a
    // second.
    QCOMPARE(messages.texts, QStringList{StatusMessage});
    QCOMPARE(messages.icons, QVector<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(afterMessage, onlyInactive);
    QVERIFY(openAfterOneRow);
    // No OK was pressed: the answer comes from F3 finding a single row.
    QCOMPARE(result, std::optional<QStringList>(QStringList{"202"}));
}

void tst_PesquisaGlobal7Report::pseudoRowOnlyWithInativos_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("pseudoRow");
    QTest::addColumn<QStringList>("active");

    // The two statements spell their pseudo-row differently, the second with blanks inside the
    // brackets, and the comparison is exact.
    QTest::newRow("families") << "familia"
                              << "<Todas>" << QStringList{"101", "102", "201", "301"};
    QTest::newRow("habilitations") << "habilitacao"
                                   << "< Todos >" << QStringList{"1", "2", "3"};
}

// The pseudo-row counts as inactive: it is missing from the opening search and heads the grid once
// Inativos is ticked. Confirming it gives its code like any other row, a list holding "0".
void tst_PesquisaGlobal7Report::pseudoRowOnlyWithInativos()
{
    QFETCH(QString, statement);
    QFETCH(QString, pseudoRow);
    QFETCH(QStringList, active);
    const SqlDialect &dialect = m_plant->connection().dialect();
    // Data rows carry only a key, because the statement depends on the connection's dialect. Any
    // key but familia picks the habilitation statement.
    const QString sql = statement == QLatin1String("familia") ? R13Sql::familia(dialect) : R13Sql::habilitacao(dialect);
    QStringList shown;
    const auto result = lookUp(sql, [&] {
        shown = gridColumn(grid(), 0);
        box("chkInativos")->click();
        // On an empty grid value(0) gives an empty text, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(gridColumn(grid(), 1).value(0), pseudoRow);
        // Enter in the grid confirms the first row, the pseudo-row of code 0.
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    QCOMPARE(shown, active);
    QCOMPARE(result, std::optional<QStringList>(QStringList{"0"}));
}

// Family 202 is selected because it is inactive too: the test shows which of the two looks wins
// when both apply.
void tst_PesquisaGlobal7Report::rowColours()
{
    const QString familia = R13Sql::familia(m_plant->connection().dialect());
    QVector<CellLook> cells;
    lookUp(familia, [&] {
        box("chkInativos")->click();
        // Rows: 0 (inactive), 101, 102, 201, 202 (inactive), 301. Select 202.
        grid()->setFocus();
        // From row 0, four presses of Down reach row 4, family 202.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid(), Qt::Key_Down);
        for (int row = 0; row < 6; ++row)
            cells << look(grid(), row, 1);
    });
    // Guards the indexing below, should the steps have stopped early.
    QCOMPARE(cells.size(), 6);
    const QColor base = grid()->palette().color(QPalette::Base);
    QVERIFY2(cells[0].red, "inactive row in red");
    // Inactivity changes the text only; the background stays that of the palette.
    QCOMPARE(cells[0].background, base);
    for (int row : {1, 2, 3, 5}) {
        QVERIFY2(cells[row].dark && !cells[row].red, qPrintable(QStringLiteral("active row %1 in black").arg(row)));
        QCOMPARE(cells[row].background, base);
    }
    // The selection colour is fixed, not taken from the palette, and its white text replaces the
    // red of an inactive row.
    QCOMPARE(cells[4].background, QColor(10, 36, 106));
    QVERIFY2(cells[4].white && !cells[4].red, "selected row in white");
}

// Without a status column the status panel is hidden and no row is coloured, although the plant's
// family table holds an inactive family.
void tst_PesquisaGlobal7Report::noStatusColumnNoColours()
{
    QVector<CellLook> cells;
    // Starts as true so that the check below fails if the steps never ran.
    bool statusShown = true;
    lookUp(QStringLiteral("SELECT CODIGO_FAMILIA, DESCRICAO, REFERENCIA_RASTREABILIDADE FROM NORTA_PCP.FAMILIA"), [&] {
        statusShown = part<QWidget>(m_dialog.get(), "pnlAtivo")->isVisible();
        for (int row = 0; row < 6; ++row)
            cells << look(grid(), row, 1);
    });
    QVERIFY(!statusShown);
    QCOMPARE(cells.size(), 6);
    // Row 0 is left out: it is the current row on opening, so it may wear the selection colours
    // instead of dark text.
    for (int row = 1; row < 6; ++row)
        QVERIFY2(cells[row].dark && !cells[row].red, qPrintable(QString::number(row)));
}

void tst_PesquisaGlobal7Report::openingSearchNeverCloses()
{
    // The shared window keeps the last word: the search run on showing finds one row only.
    m_word->setText(QStringLiteral("SERROTE"));
    QStringList shown;
    QString selected;
    const auto result = lookUp(R13Sql::familia(m_plant->connection().dialect()), [&] {
        shown = gridColumn(grid(), 0);
        // The kept word comes up selected and focused, so typing at once replaces it.
        selected = m_word->selectedText();
        QVERIFY(m_word->hasFocus());
        QTest::keyClick(m_word, Qt::Key_Return); // the same search, now from the keyboard
    });
    QCOMPARE(shown, QStringList{"101"});
    QCOMPARE(selected, QStringLiteral("SERROTE"));
    QCOMPARE(result, std::optional<QStringList>(QStringList{"101"}));
}

// Three answers to tell apart: a code, no value when the user backs out, and a list with one empty
// text when OK finds no row to read. Rows count from 0, so the double click on row 1 gives code 2.
void tst_PesquisaGlobal7Report::outcomesResetTheParameters_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<std::optional<QStringList>>("expected");

    QTest::newRow("OK") << "OK" << std::optional<QStringList>(QStringList{"1"});
    QTest::newRow("double click") << "double click" << std::optional<QStringList>(QStringList{"2"});
    QTest::newRow("Esc") << "Esc" << std::optional<QStringList>();
    QTest::newRow("Cancel") << "Cancel" << std::optional<QStringList>();
    QTest::newRow("close box") << "close" << std::optional<QStringList>();
    QTest::newRow("OK on no rows: one empty text") << "OK on none" << std::optional<QStringList>(QStringList{""});
}

void tst_PesquisaGlobal7Report::outcomesResetTheParameters()
{
    QFETCH(QString, gesture);
    // Parameters other than the reset values, which Open must consume whatever the outcome.
    m_dialog->parametrosPesquisa.DefaultField = 1;
    m_dialog->parametrosPesquisa.DefaultOperator = 1;
    m_dialog->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    QString column, op;
    const auto result = lookUp(R13Sql::habilitacao(m_plant->connection().dialect()), [&] {
        // Read before the gesture, which may close the window.
        column = part<QComboBox>(m_dialog.get(), "ComboBox1")->currentText();
        op = part<QComboBox>(m_dialog.get(), "ComboBox2")->currentText();
        if (gesture == QLatin1String("OK")) {
            QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_OK"), Qt::LeftButton);
        } else if (gesture == QLatin1String("double click")) {
            doubleClick(grid(), 1, 1);
        } else if (gesture == QLatin1String("Esc")) {
            QTest::keyClick(grid(), Qt::Key_Escape);
        } else if (gesture == QLatin1String("Cancel")) {
            QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_Cancela"), Qt::LeftButton);
        } else if (gesture == QLatin1String("close")) {
            m_dialog->close();
        } else {
            // A word that matches nothing: with no row found the search confirms nothing, and the
            // window is still open for OK.
            search(QStringLiteral("NADA"));
            QCOMPARE(grid()->model()->rowCount(), 0);
            QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_OK"), Qt::LeftButton);
        }
    });
    // Positions count from 1: field 1 is Código and operator 1 is Iniciado, so the values set
    // above did reach the window.
    QCOMPARE(column, QStringLiteral("Código"));
    QCOMPARE(op, QStringLiteral("Iniciado"));
    QFETCH(std::optional<QStringList>, expected);
    QCOMPARE(result, expected);
    QVERIFY(isReset(m_dialog->parametrosPesquisa));
}

// With the result field at its reset value 1, the answer is the text of VALOR, the first column.
void tst_PesquisaGlobal7Report::resultTexts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("decimal comma") << "SELECT 2.5 VALOR, 'A' DESCRICAO" << QStringList{"2,5"};
    // Reads the same as OK on no rows: one empty text, not an empty list.
    QTest::newRow("null as empty") << "SELECT NULL VALOR, 'A' DESCRICAO" << QStringList{""};
    // The doubled quote is SQL's way to write one quote, so the value has a single one.
    QTest::newRow("text as it is") << "SELECT 'O''BRIEN' VALOR, 'A' DESCRICAO" << QStringList{"O'BRIEN"};
}

void tst_PesquisaGlobal7Report::resultTexts()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    const auto result =
        lookUp(sql, [&] { QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_OK"), Qt::LeftButton); });
    QCOMPARE(result, std::optional<QStringList>(expected));
}

void tst_PesquisaGlobal7Report::failedOpeningShowsWhy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    // Only the table name is looked for, since the rest of the text comes from the database.
    QTest::newRow("statement the database rejects") << "SELECT X FROM NORTA_PEC.NAO_EXISTE"
                                                    << "NAO_EXISTE";
    // Eleven columns, one over the limit; this message is the application's own and is checked as
    // a whole sentence.
    QTest::newRow("more columns than the grid")
        << "SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K"
        << "A consulta da pesquisa tem 11 colunas; a grade mostra no máximo 10.";
}

// Open is called directly, without ModalDriver, because the failure comes before the window shows
// and there is nothing to drive. The parameters must be reset and the rows closed even so, or the
// shared dialog would carry them into the next lookup.
void tst_PesquisaGlobal7Report::failedOpeningShowsWhy()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    MessageBoxWatch messages;
    m_dialog->parametrosPesquisa.Sql = sql;
    m_dialog->parametrosPesquisa.DefaultField = 1;
    const auto result = m_dialog->Open();
    // Before the fix the caller got no list and the user saw nothing, as after a cancel.
    QVERIFY(!result.has_value());
    // Checked before first(), which needs a list that isn't empty.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(message), qPrintable(messages.texts.first()));
    QCOMPARE(messages.icons.first(), QMessageBox::Critical);
    QVERIFY(isReset(m_dialog->parametrosPesquisa));
    QVERIFY(!m_dialog->rows().isActive());
}

void tst_PesquisaGlobal7Report::statusInsideAnotherWord()
{
    // INATIVO holds the letters ATIVO: the status filter turns on, on a column ATIVO the statement
    // lacks, so the database rejects the search run on showing; the window stays open.
    MessageBoxWatch messages;
    bool open = false;
    // Starts at -1 so that zero rows can't be mistaken for steps that never ran.
    int rows = -1;
    QString lastLine;
    // The bare statement is valid, so opening gets past the point where a rejected statement would
    // stop it; only the added filter line fails.
    lookUp(QStringLiteral("SELECT ID, TEXTO, 0 INATIVO FROM NORTA_PEC.PALAVRA"), [&] {
        open = m_dialog->isVisible() && part<QWidget>(m_dialog.get(), "pnlAtivo")->isVisible();
        rows = grid()->model()->rowCount();
        lastLine = m_dialog->statement().last();
    });
    QVERIFY(open);
    QCOMPARE(rows, 0);
    QCOMPARE(lastLine, QStringLiteral(" AND ATIVO = 1 "));
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(QLatin1String("ATIVO")), qPrintable(messages.texts.first()));
}

void tst_PesquisaGlobal7Report::multiSelection_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<std::optional<QStringList>>("expected");

    const QString one =
        QStringLiteral("SELECT 0 SEL, CODIGO_FAMILIA, DESCRICAO FROM NORTA_PCP.FAMILIA WHERE CODIGO_FAMILIA = 101");
    // A lone row is returned without a mark, whereas six rows without one give an empty list.
    QTest::newRow("one row, unmarked, returned") << one << "OK" << std::optional<QStringList>(QStringList{"101"});
    QTest::newRow("one row, cancelled") << one << "Esc" << std::optional<QStringList>();
    QTest::newRow("no mark: empty list") << FamiliesToMark << "OK" << std::optional<QStringList>(QStringList());
    // Rows 3 and 1 are families 202 and 102; the answer follows the grid, not the order of the
    // clicks.
    QTest::newRow("marked rows in table order")
        << FamiliesToMark << "mark 3, mark 1, OK" << std::optional<QStringList>(QStringList{"102", "202"});
    QTest::newRow("mark cleared") << FamiliesToMark << "mark 3, mark 1, mark 3, OK"
                                  << std::optional<QStringList>(QStringList{"102"});
    // The double click adds row 2, family 201, to the mark already on 101, then confirms both.
    QTest::newRow("double click marks and confirms")
        << FamiliesToMark << "mark 0, double click 2" << std::optional<QStringList>(QStringList{"101", "201"});
    // A search reads the rows again, and SEL comes back as 0 from the statement.
    QTest::newRow("marks lost by a search")
        << FamiliesToMark << "mark 0, mark 1, search, OK" << std::optional<QStringList>(QStringList());
}

void tst_PesquisaGlobal7Report::multiSelection()
{
    QFETCH(QString, sql);
    QFETCH(QString, steps);
    bool shown = false;
    const auto result = lookUp(
        sql,
        [&] {
            // The mark column shows no title, though the statement names it SEL.
            shown = part<QWidget>(m_dialog.get(), "pnlMultiplasSelecao")->isVisible() &&
                    grid()->model()->headerData(0, Qt::Horizontal).toString().isEmpty();
            const QStringList actions = steps.split(QStringLiteral(", "));
            for (const QString &action : actions) {
                // Takes the last word as row number: "double click 2" gives 2. For "OK" or
                // "search" the conversion fails and gives 0, which those branches don't use.
                const int row = action.section(u' ', -1).toInt();
                if (action.startsWith(QLatin1String("mark")))
                    clickCheckBox(grid(), row, 0);
                else if (action.startsWith(QLatin1String("double click")))
                    doubleClick(grid(), row, 2);
                else if (action == QLatin1String("search"))
                    search(QStringLiteral("DIANTEIRO"));
                else if (action == QLatin1String("Esc"))
                    QTest::keyClick(grid(), Qt::Key_Escape);
                else
                    QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_OK"), Qt::LeftButton);
            }
        },
        true);
    QVERIFY(shown);
    QFETCH(std::optional<QStringList>, expected);
    QCOMPARE(result, expected);
}

void tst_PesquisaGlobal7Report::selectionButtonsActOnShownRows_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVector<int>>("marked");
    QTest::addColumn<QStringList>("expected");

    // Rows: 101 (type 1), 102 (1), 201 (3), 202 (3), 301 (2), 401 (4).
    QTest::newRow("mark all") << "(Todos)"
                              << "b_SelecionarTodos" << QVector<int>{}
                              << QStringList{"101", "102", "201", "202", "301", "401"};
    // The filter shows 101 and 102; the mark set on 201 before it was hidden survives.
    QTest::newRow("mark all shown") << "1"
                                    << "b_SelecionarTodos" << QVector<int>{2} << QStringList{"101", "102", "201"};
    // Marks on 101, 201 and 202; the button clears the two shown rows of type 3 and leaves 101.
    QTest::newRow("unmark all shown") << "3"
                                      << "b_DesmarcarTodos" << QVector<int>{0, 2, 3} << QStringList{"101"};
    // Of the shown rows 201 loses its mark and 202 gains one; 101, hidden, keeps its own.
    QTest::newRow("invert shown") << "3"
                                  << "b_InverterSelecao" << QVector<int>{0, 2} << QStringList{"101", "202"};
    QTest::newRow("invert all") << "(Todos)"
                                << "b_InverterSelecao" << QVector<int>{0}
                                << QStringList{"102", "201", "202", "301", "401"};
}

void tst_PesquisaGlobal7Report::selectionButtonsActOnShownRows()
{
    QFETCH(QString, type);
    QFETCH(QString, button);
    QFETCH(QVector<int>, marked);
    QStringList shown;
    const auto result = lookUp(
        FamiliesToMark,
        [&] {
            // Marking comes before filtering, because the row numbers refer to the unfiltered
            // grid.
            for (int row : marked)
                clickCheckBox(grid(), row, 0);
            filterGrid(grid(), 3, type);
            shown = gridColumn(grid(), 1);
            m_dialog->findChild<QToolButton *>(button)->click();
            // All rows are shown again before OK, so the answer is taken with no filter in force.
            filterGrid(grid(), 3, QStringLiteral("(Todos)"));
            QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_OK"), Qt::LeftButton);
        },
        true);
    // Types 1 and 3 have two families each; any other count means the filter didn't take and the
    // result proves nothing.
    if (type != QLatin1String("(Todos)"))
        QVERIFY(shown.size() == 2);
    QFETCH(QStringList, expected);
    QCOMPARE(result, std::optional<QStringList>(expected));
}

// The class with Q_OBJECT is declared in a .cpp, so the .moc include has to follow it.
QTEST_MAIN(tst_PesquisaGlobal7Report)
#include "tst_pesquisaglobal7report.moc"
