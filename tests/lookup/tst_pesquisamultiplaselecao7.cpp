// The multiple-selection lookup, driven as a user drives it, over the report's production-order
// statement on the lookup test plant.

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "lookup/C_PesquisaMultiplaSelecao7.h"
#include "reports/R13Sql.h"
#include "tests/lookup/LookupTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace LookupTest;

using Answer = std::optional<QStringList>;

// Drives the window that always works with marks. The plant is shared by the tests, but each
// lookup makes its own dialog and passes statement, fields and operator straight to Open instead
// of filling a parameter record. lookUpOrders is the usual way in: it registers the steps, opens
// the window and hands back the answer, no value when the user leaves and a list of order numbers
// when he confirms. Failures while opening or reading the answer reach the caller as R13Error,
// while those raised inside the window appear as messages and leave it open.
class tst_PesquisaMultiplaSelecao7 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void productionOrderLookup();
    void everyColumnShowsWhole();
    void outcomes_data();
    void outcomes();
    void singleHitMarksAndConfirms();
    void selectionButtonsActOnShownRows_data();
    void selectionButtonsActOnShownRows();
    void everyWindowStartsAfresh();
    void rejectedSearchKeepsWindowOpen();
    void failuresReachTheCaller_data();
    void failuresReachTheCaller();
    void withoutSelTheButtonsFail();

private:
    // A fresh window over the orders weighed in March and April 2024, as the report opens it.
    Answer lookUpOrders(const std::function<void(TF_PesquisaMultiplaSelecao7 &)> &steps);
    QString orders() const;

    std::unique_ptr<Plant> m_plant;
};

void tst_PesquisaMultiplaSelecao7::initTestCase()
{
    m_plant = std::make_unique<Plant>();
}

void tst_PesquisaMultiplaSelecao7::cleanupTestCase()
{
    m_plant.reset();
}

// Also the expected text in productionOrderLookup, which compares it line for line with what the
// dialog holds.
QString tst_PesquisaMultiplaSelecao7::orders() const
{
    return R13Sql::ordensProducao(m_plant->connection().dialect(), QDate(2024, 3, 1), QDate(2024, 4, 30));
}

Answer tst_PesquisaMultiplaSelecao7::lookUpOrders(const std::function<void(TF_PesquisaMultiplaSelecao7 &)> &steps)
{
    // The dialog dies when this function returns, so the steps must copy what the test compares
    // later and keep no pointer to its widgets.
    auto dialog = std::make_unique<TF_PesquisaMultiplaSelecao7>();
    ModalDriver::whenActive(dialog.get(), [&] { steps(*dialog); });
    // Result field 1 gives the order number, default field 2 is Descrição and operator 3 is
    // Contendo. The positions skip the SEL column.
    return dialog->Open(orders(), 1, 2, 3, QString());
}

void tst_PesquisaMultiplaSelecao7::productionOrderLookup()
{
    QStringList columns, statement, shown;
    QString column, op, title;
    bool searchBoxFocused = false;
    bool openAfterDoubleClick = false;
    const Answer answer = lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        // The list offers the three data columns only; SEL can't be searched.
        auto *list = part<QComboBox>(&dialog, "ComboBox1");
        for (int i = 0; i < list->count(); ++i)
            columns << list->itemText(i);
        column = list->currentText();
        op = part<QComboBox>(&dialog, "ComboBox2")->currentText();
        title = gridOf(&dialog)->model()->headerData(0, Qt::Horizontal).toString();
        searchBoxFocused = part<QLineEdit>(&dialog, "Word_Search")->hasFocus();
        statement = dialog.statement();
        shown = gridColumn(gridOf(&dialog), 1);
        // Here a double click neither marks nor confirms: the window stays open and order 5002 is
        // missing from the answer.
        doubleClick(gridOf(&dialog), 1, 2);
        openAfterDoubleClick = dialog.isVisible();
        // Rows 2 and 0 are marked in that order, yet the answer comes in grid order, 5001 before
        // 5003.
        clickCheckBox(gridOf(&dialog), 2, 0);
        clickCheckBox(gridOf(&dialog), 0, 0);
        clickOk(&dialog);
    });
    QCOMPARE(columns, (QStringList{"Ordem Produção", "Descrição", "Data Abertura"}));
    QCOMPARE(column, QStringLiteral("Descrição"));
    QCOMPARE(op, QStringLiteral("Contendo"));
    QCOMPARE(title, QString());
    QVERIFY(searchBoxFocused);
    // No search on showing: the statement as opened, every order of a deboning line.
    QCOMPARE(statement,
             (QStringList{"SELECT * FROM (", orders(), ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    QCOMPARE(shown, (QStringList{"5001", "5002", "5003"}));
    QVERIFY(openAfterDoubleClick);
    QCOMPARE(answer, Answer(QStringList{"5001", "5003"}));
}

// The window opens wide enough for every column, "Data Abertura" the last, as wide as its title
// and values need.
void tst_PesquisaMultiplaSelecao7::everyColumnShowsWhole()
{
    QStringList cut;
    lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        QTableView *grid = gridOf(&dialog);
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            // The wider of contents and title. The cast is needed because QTableView declares
            // sizeHintForColumn as protected, while its base class has it public.
            const int needed = std::max(static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(column),
                                        header->sectionSizeHint(column));
            // A column that starts at 300 and is 120 wide ends at 420, so it shows whole only in a
            // viewport of at least 420.
            const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
            // Misfits are collected instead of stopping at the first, so one failure names each
            // cut column with its measures.
            if (header->sectionSize(column) < needed || end > grid->viewport()->width())
                cut << QStringLiteral("%1: %2 of %3, ends at %4 of %5")
                           .arg(grid->model()->headerData(column, Qt::Horizontal).toString())
                           .arg(header->sectionSize(column))
                           .arg(needed)
                           .arg(end)
                           .arg(grid->viewport()->width());
        }
        dialog.reject();
    });
    QCOMPARE(cut, QStringList());
}

void tst_PesquisaMultiplaSelecao7::outcomes_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<Answer>("expected");

    // Answer(QStringList()) is a confirmed choice of nothing; Answer() is no choice at all. Marks
    // made before leaving don't turn the second into the first.
    QTest::newRow("OK without marks: empty list") << "OK" << Answer(QStringList());
    QTest::newRow("Enter in the grid") << "Enter" << Answer(QStringList());
    QTest::newRow("marks lost by a search") << "mark, search, OK" << Answer(QStringList());
    QTest::newRow("Esc: no list") << "mark, Esc" << Answer();
    QTest::newRow("Cancel: no list") << "mark, Cancel" << Answer();
    QTest::newRow("close box: no list") << "mark, close" << Answer();
}

void tst_PesquisaMultiplaSelecao7::outcomes()
{
    QFETCH(QString, gesture);
    QFETCH(Answer, expected);
    int rowsAfterSearch = -1;
    const Answer answer = lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        const QStringList steps = gesture.split(QStringLiteral(", "));
        for (const QString &step : steps) {
            if (step == QLatin1String("mark")) {
                clickCheckBox(gridOf(&dialog), 0, 0);
            } else if (step == QLatin1String("search")) {
                // All three orders match, so the search can't confirm by itself; what the case
                // shows is that it drops the mark.
                searchFor(&dialog, QStringLiteral("desossa"));
                rowsAfterSearch = gridOf(&dialog)->model()->rowCount();
            } else if (step == QLatin1String("OK")) {
                clickOk(&dialog);
            } else if (step == QLatin1String("Enter")) {
                gridOf(&dialog)->setFocus();
                QTest::keyClick(gridOf(&dialog), Qt::Key_Enter);
            } else if (step == QLatin1String("Esc")) {
                QTest::keyClick(gridOf(&dialog), Qt::Key_Escape);
            } else if (step == QLatin1String("Cancel")) {
                QTest::mouseClick(part<QToolButton>(&dialog, "B_Cancela"), Qt::LeftButton);
            } else {
                // Takes any step not named above, here "close".
                dialog.close();
            }
        }
    });
    // The count stays at -1 in the cases that don't search.
    if (gesture.contains(QLatin1String("search")))
        QCOMPARE(rowsAfterSearch, 3);
    QCOMPARE(answer, expected);
}

void tst_PesquisaMultiplaSelecao7::singleHitMarksAndConfirms()
{
    QStringList traseiro, marco;
    const Answer answer = lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        // Marks order 5002, which the first search then drops.
        clickCheckBox(gridOf(&dialog), 1, 0);
        searchFor(&dialog, QStringLiteral("traseiro"));
        traseiro = gridColumn(gridOf(&dialog), 1);
        // Finds 5001 and 5002, and the click below marks 5001; the next search takes that mark
        // away as well.
        searchFor(&dialog, QStringLiteral("MARÇO"));
        marco = gridColumn(gridOf(&dialog), 1);
        clickCheckBox(gridOf(&dialog), 0, 0);
        // Only 5003 matches, so the search marks it and confirms. No OK follows, because the
        // window is already closing.
        searchFor(&dialog, QStringLiteral("abril"));
    });
    // Two rows or more leave the window open.
    QCOMPARE(traseiro, (QStringList{"5001", "5003"}));
    QCOMPARE(marco, (QStringList{"5001", "5002"}));
    // The rows marked before the search are gone with their marks; the one row found is marked.
    QCOMPARE(answer, Answer(QStringList{"5003"}));
}

void tst_PesquisaMultiplaSelecao7::selectionButtonsActOnShownRows_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVector<int>>("marked");
    QTest::addColumn<QStringList>("expected");

    // Orders 5001 and 5002 were opened at the same time; 5003 a month later.
    const QString march = QStringLiteral("01/03/2024 06:00:00");
    QTest::newRow("mark all") << "(Todos)"
                              << "b_SelecionarTodos" << QVector<int>{} << QStringList{"5001", "5002", "5003"};
    QTest::newRow("mark all shown") << march << "b_SelecionarTodos" << QVector<int>{} << QStringList{"5001", "5002"};
    // All three marked, the two of March cleared: 5003 is left.
    QTest::newRow("unmark all shown") << march << "b_DesmarcarTodos" << QVector<int>{0, 1, 2} << QStringList{"5003"};
    // 5001 and 5003 are marked; among the shown rows 5001 goes off and 5002 comes on, while the
    // hidden 5003 stays marked.
    QTest::newRow("invert shown") << march << "b_InverterSelecao" << QVector<int>{0, 2} << QStringList{"5002", "5003"};
    QTest::newRow("invert all") << "(Todos)"
                                << "b_InverterSelecao" << QVector<int>{1} << QStringList{"5001", "5003"};
}

void tst_PesquisaMultiplaSelecao7::selectionButtonsActOnShownRows()
{
    QFETCH(QString, opened);
    QFETCH(QString, button);
    QFETCH(QVector<int>, marked);
    QFETCH(QStringList, expected);
    const Answer answer = lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        // Row numbers hold only while the grid is unfiltered, so the marks come first.
        for (int row : marked)
            clickCheckBox(gridOf(&dialog), row, 0);
        filterGrid(gridOf(&dialog), 3, opened);
        dialog.findChild<QToolButton *>(button)->click();
        filterGrid(gridOf(&dialog), 3, QStringLiteral("(Todos)"));
        clickOk(&dialog);
    });
    QCOMPARE(answer, Answer(expected));
}

// Unlike the shared report window, this one must not keep the last word or the chosen letter case.
// The first lookup changes both, and the second only looks.
void tst_PesquisaMultiplaSelecao7::everyWindowStartsAfresh()
{
    lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        part<QRadioButton>(&dialog, "RadioIdentico")->click();
        searchFor(&dialog, QStringLiteral("DESOSSA"));
    });
    QString word;
    // False until the new window proves otherwise, since true is the expected value.
    bool upper = false;
    lookUpOrders([&](TF_PesquisaMultiplaSelecao7 &dialog) {
        word = part<QLineEdit>(&dialog, "Word_Search")->text();
        upper = part<QRadioButton>(&dialog, "RadioMaiuscula")->isChecked();
    });
    QCOMPARE(word, QString());
    QVERIFY(upper);
}

void tst_PesquisaMultiplaSelecao7::rejectedSearchKeepsWindowOpen()
{
    // A table of its own, which can be dropped without harm to the other tests' data.
    m_plant->exec(QStringLiteral("CREATE TABLE NORTA.LOOKUP_TEMP (SEL INTEGER, ID INTEGER, TEXTO TEXT)"));
    m_plant->exec(QStringLiteral("INSERT INTO NORTA.LOOKUP_TEMP VALUES (0, 1, 'UM'), (0, 2, 'DOIS')"));
    MessageBoxWatch errors;
    bool open = false;
    int rows = -1;
    TF_PesquisaMultiplaSelecao7 dialog;
    ModalDriver::whenActive(&dialog, [&] {
        // Dropped only after the window is open: the opening statement succeeds and the next
        // search is the one the database rejects.
        m_plant->exec(QStringLiteral("DROP TABLE NORTA.LOOKUP_TEMP"));
        searchFor(&dialog, QStringLiteral("U"));
        open = dialog.isVisible();
        rows = gridOf(&dialog)->model()->rowCount();
        clickOk(&dialog);
    });
    const Answer answer =
        dialog.Open(QStringLiteral("SELECT SEL, ID, TEXTO FROM NORTA.LOOKUP_TEMP"), 1, 2, 3, QString());
    QCOMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts.first().contains(QLatin1String("LOOKUP_TEMP")), qPrintable(errors.texts.first()));
    QVERIFY(open);
    // The two rows read on opening are gone, not left standing as if they were the result of the
    // failed search.
    QCOMPARE(rows, 0);
    // OK still confirms after the failure, with an empty list rather than no list.
    QCOMPARE(answer, Answer(QStringList()));
}

void tst_PesquisaMultiplaSelecao7::failuresReachTheCaller_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("message");

    QTest::newRow("statement the database rejects")
        << "SELECT 0 SEL, X FROM NORTA_PEC.NAO_EXISTE" << false << "NAO_EXISTE";
    // SEL counts towards the limit: with A to J it makes eleven columns.
    QTest::newRow("more than ten columns")
        << "SELECT 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J" << false << "a grade mostra no máximo 10";
    // A missing SEL isn't noticed on opening, so this is the one case where the window shows.
    QTest::newRow("no SEL: fails when the rows are read after OK")
        << "SELECT ID, TEXTO FROM NORTA_PEC.PALAVRA" << true << "SEL";
}

void tst_PesquisaMultiplaSelecao7::failuresReachTheCaller()
{
    QFETCH(QString, sql);
    QFETCH(bool, shows);
    QFETCH(QString, message);
    auto dialog = std::make_unique<TF_PesquisaMultiplaSelecao7>();
    // The other two cases fail before the window appears, so there would be nothing for the driver
    // to press.
    if (shows)
        ModalDriver::whenActive(dialog.get(), [&] { clickOk(dialog.get()); });
    QString error;
    try {
        dialog->Open(sql, 1, 1, 3, QString());
    } catch (const R13Error &e) {
        // If nothing is thrown the text stays empty and the check below fails.
        error = e.message();
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    // The rows must be closed on the way out by exception too; the dialog lives outside the try so
    // that this can be asked.
    QVERIFY(!dialog->rows().isActive());
}

// The same missing field as in failuresReachTheCaller, but met inside a button's click: the error
// is shown as a message and the window stays open, instead of ending Open with an exception.
void tst_PesquisaMultiplaSelecao7::withoutSelTheButtonsFail()
{
    MessageBoxWatch errors;
    bool open = false;
    TF_PesquisaMultiplaSelecao7 dialog;
    ModalDriver::whenActive(&dialog, [&] {
        part<QToolButton>(&dialog, "b_SelecionarTodos")->click();
        open = dialog.isVisible();
    });
    // The steps never confirm, so no list is expected, and the rows are not read for SEL again.
    QVERIFY(!dialog.Open(QStringLiteral("SELECT ID, TEXTO FROM NORTA_PEC.PALAVRA"), 1, 1, 3, QString()).has_value());
    QCOMPARE(errors.texts, QStringList{QStringLiteral("Campo 'SEL' não encontrado.")});
    QVERIFY(open);
}

QTEST_MAIN(tst_PesquisaMultiplaSelecao7)
#include "tst_pesquisamultiplaselecao7.moc"
