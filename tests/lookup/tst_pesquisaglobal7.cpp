// The single-selection lookup, driven as a user drives it: typing, clicking, keys and the menus'
// shortcuts, over the words, families and habilitations of the lookup test plant. With
// R13_TEST_DATABASE=server the searches run on a throwaway PostgreSQL server that holds the plant's
// words (ctest runs the cases of what the database reads of a search there).

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "plantdb/DatabaseUsers.h"
#include "plantgen/DatabaseUserWriter.h"
#include "plantgen/PlantSchema.h"
#include "tests/fixtures/ThrowawayServer.h"
#include "tests/lookup/LookupTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace LookupTest;

namespace {

// This exact text comes back as the second line of the statements the tests compare, so changing
// its spelling or column order changes the expected statements and the positions 1 and 2 passed to
// Open.
const QString Words = QStringLiteral("SELECT ID, TEXTO FROM NORTA_PEC.PALAVRA");
// Passed to Open as the operator chosen at the start. openingBuildsTheStatement ties 3 to the list
// entry "Contendo", so this number depends on the order of the dialog's operator list.
const int Contendo = 3;
const int Equal = 4;

// What a lookup ended with: closed by itself with a value, or still open with rows listed.
struct Outcome
{
    // Judged once, right after the steps end, so a window that the driver ends later still counts
    // as left open.
    bool closedByItself = false;
    QVariant result;
    // Stays empty when the window closed by itself, because the rows are read only while it is
    // open.
    QStringList shown; // first column of the rows the grid shows, while the window was open

    // The rows found: the confirmed one when the window closed, else those listed.
    QStringList found() const { return closedByItself ? QStringList{result.toString()} : shown; }
};

// Gives an empty list both for a table that is not active and for an active one without rows. A
// test that must tell the two apart has to ask isActive itself.
QStringList firstColumn(const MemoryTable &rows)
{
    QStringList values;
    if (rows.isActive()) {
        for (int row = 0; row < rows.recordCount(); ++row)
            values << rows.displayText(row, 0);
    }
    return values;
}

} // namespace

// All cases share one dialog, so whatever a case leaves in it is still there for the next one
// unless init resets it. Open blocks until the window ends, so each case first hands its steps to
// ModalDriver and then calls Open. Values seen by the steps are usually stored in locals and
// compared after Open returns.
class tst_PesquisaGlobal7 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void openingBuildsTheStatement();
    void searchesAndTitleClicksShareTheStatement();
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name: the first
    // fills a table, and the second runs once for each of its rows.
    void singleHitRule_data();
    void singleHitRule();
    void caseOptions_data();
    void caseOptions();
    void hostileWords_data();
    void hostileWords();
    void rowIdColumns_data();
    void rowIdColumns();
    void pickListStyle();
    void keysAndMouse_data();
    void keysAndMouse();
    void enterInSearchBoxSearchesOnce();
    void contextMenus_data();
    void contextMenus();
    void rejectedSearchKeepsWindowOpen();
    void rejectedOpeningReachesCaller();
    void searchWordAndCaseOptionStay();

private:
    // Opens the shared dialog over the words with the given operator, runs the steps, and tells how
    // the window ended.
    Outcome lookUpWords(int defaultOperator, const std::function<void()> &steps);
    // Types a word into the search box (replacing its text) with the case option, and clicks the
    // search button.
    void searchFor(const QString &word, QRadioButton *option = nullptr);
    // Puts the lookup plant's words on a throwaway server, beside a plant of the plant's own tables,
    // and opens the main connection there.
    void moveWordsToServer();

    // Declared before the server, plant and dialog because members are destroyed in reverse order:
    // the directory with words.db goes last, after whatever may still use it.
    QTemporaryDir m_dir;
    std::unique_ptr<ThrowawayServer> m_server;
    std::unique_ptr<Plant> m_plant;
    std::unique_ptr<TF_PesquisaGlobal7> m_dialog;
    // These four pointers are borrowed from the dialog, which owns the controls. They are set once
    // in initTestCase and are dangling as soon as m_dialog is reset.
    QLineEdit *m_word = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_columns = nullptr;
    QComboBox *m_operators = nullptr;
};

// The order matters: the plant provides the main connection, moveWordsToServer may point that
// connection at the server, and only then is the dialog created and its controls looked up.
void tst_PesquisaGlobal7::initTestCase()
{
    m_plant = std::make_unique<Plant>();
    // Only the exact value "server" switches databases. With the variable unset or set to anything
    // else, the searches stay on the plant's own database.
    if (qEnvironmentVariable("R13_TEST_DATABASE") == QLatin1String("server"))
        moveWordsToServer();
    m_dialog = std::make_unique<TF_PesquisaGlobal7>();
    m_word = part<QLineEdit>(m_dialog.get(), "Word_Search");
    m_grid = part<QTableView>(m_dialog.get(), "DBGrid1");
    m_columns = part<QComboBox>(m_dialog.get(), "ComboBox1");
    m_operators = part<QComboBox>(m_dialog.get(), "ComboBox2");
    QVERIFY(m_word && m_grid && m_columns && m_operators);
}

void tst_PesquisaGlobal7::cleanupTestCase()
{
    // Users go before what they use: the dialog, then the plant with the main connection, then the
    // server that connection may be open on.
    m_dialog.reset();
    m_plant.reset();
    m_server.reset();
}

// Builds a small SQLite plant file with one company and one user, loads it into a server database
// named words, copies the word table there row by row, and finally points the main connection at
// the result. Each step needs the one before it.
void tst_PesquisaGlobal7::moveWordsToServer()
{
    m_server = std::make_unique<ThrowawayServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    const QString path = m_dir.filePath(QStringLiteral("words.db"));
    {
        // The inner block ends the database handle and the query before removeDatabase is called
        // below. Qt warns that a connection is still in use, and its queries stop working, when it
        // is removed while handles to it live.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("words_file"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        PlantSchema::createTables(db);
        PlantSchema::createIndexes(db);
        QSqlQuery company(db);
        // Company 1 is inserted before the user, who is added with the list {1}.
        QVERIFY(company.exec(QStringLiteral("INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM')")));
        DatabaseUsers::add(db, QStringLiteral("SUPERVISOR"), QStringLiteral("segredo"), {1});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("words_file"));
    try {
        m_server->loadPlant(path, QStringLiteral("words"), QStringLiteral("supervisor"), QStringLiteral("segredo"));
        // Loading the plant does not create this table, or the CREATE would fail, so it is made
        // here with the two columns the lookup selects. The column id takes no null while texto
        // does, and the grant gives norta_user reading only.
        m_server->adminExec(QStringLiteral("words"),
                            QStringLiteral("CREATE TABLE norta_pec.palavra (id integer NOT NULL, texto text); "
                                           "GRANT SELECT ON norta_pec.palavra TO norta_user"));
        {
            // The words are read through a second connection to the plant's file, while the main
            // connection is changed only after the copy. The table is named without a schema here,
            // as it is read straight from the file.
            QSqlDatabase file = PlantFixture::openFile(QStringLiteral("words_plant"), m_plant->path);
            QSqlDatabase admin = m_server->adminConnection(QStringLiteral("words"), QStringLiteral("words_admin"));
            QSqlQuery words(file);
            QVERIFY(words.exec(QStringLiteral("SELECT ID, TEXTO FROM PALAVRA")));
            QSqlQuery insert(admin);
            // Prepared once and run for each word. After an exec the next addBindValue starts
            // again at the first placeholder, so the ID and then the text must be added in this
            // order on every pass.
            QVERIFY(insert.prepare(QStringLiteral("INSERT INTO norta_pec.palavra VALUES (?, ?)")));
            while (words.next()) { // a text that is null stays null
                insert.addBindValue(words.value(0));
                insert.addBindValue(words.value(1));
                QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
            }
        } // the statements end before their connections are removed
        PlantFixture::closeConnection(QStringLiteral("words_plant"));
        QSqlDatabase::removeDatabase(QStringLiteral("words_admin"));
        DatabaseConnection &connection = m_plant->connection();
        // setParam only records the new address and password. The connection moves to the server
        // when open is called at the end of the block.
        connection.setParam(DatabaseConnection::Database, m_server->url(QStringLiteral("words")));
        connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
        // A server setting of the login's role that a session must not take over (see the test list).
        const QString roleSetting = qEnvironmentVariable("R13_TEST_ROLE_SETTING");
        // PostgreSQL applies the settings of a role when a session starts, so the ALTER ROLE has
        // to run before connection.open(). Run afterwards, it would not reach the session the
        // tests use.
        if (!roleSetting.isEmpty())
            m_server->adminExec(QStringLiteral("words"), QStringLiteral("ALTER ROLE supervisor SET ") + roleSetting);
        connection.open();
    } catch (const R13Error &error) {
        // Turns an error thrown while loading, running admin statements or connecting into a test
        // failure that shows its message, instead of letting the exception leave the function.
        QFAIL(qPrintable(error.message()));
    }
}

// Qt Test calls this before each test function and again before each data row. It is needed
// because the dialog keeps its word and case option from one opening to the next, as
// searchWordAndCaseOptionStay checks. The cases that pick no option therefore search with
// RadioIdentico.
void tst_PesquisaGlobal7::init()
{
    part<QRadioButton>(m_dialog.get(), "RadioIdentico")->setChecked(true);
    m_word->clear();
}

// The steps run while Open is blocking, which is why they are registered first. The lambda writes
// into outcome by reference; that works because outcome lives until Open has returned. When the
// steps leave the window open, Open still returns, with a null result.
Outcome tst_PesquisaGlobal7::lookUpWords(int defaultOperator, const std::function<void()> &steps)
{
    Outcome outcome;
    ModalDriver::whenActive(m_dialog.get(), [&] {
        steps();
        // Read before the rows, since a window that has closed may no longer hold any:
        // openingBuildsTheStatement finds them inactive once Open has returned.
        outcome.closedByItself = !m_dialog->isVisible();
        if (!outcome.closedByItself)
            outcome.shown = firstColumn(m_dialog->rows());
    });
    // Positions count from 1: the result is taken from column 1 (ID) and the search starts on
    // column 2 (TEXTO). The last argument names the column that orders the rows, so lists from
    // this helper come in ID order until a title is clicked.
    outcome.result = m_dialog->Open(Words, 1, 2, defaultOperator, pgWordSearch, QStringLiteral("ID"));
    return outcome;
}

// A null option leaves the chosen case option alone. If the search finds exactly one row, the
// window closes during the click, so steps that go on after this call need a word with no hit or
// with several.
void tst_PesquisaGlobal7::searchFor(const QString &word, QRadioButton *option)
{
    if (option)
        option->click();
    m_word->setFocus();
    // Selecting everything makes the typed word replace the text of the previous search instead of
    // being added to it.
    m_word->selectAll();
    type(m_word, word);
    QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_Localiza"), Qt::LeftButton);
}

void tst_PesquisaGlobal7::openingBuildsTheStatement()
{
    ModalDriver::whenActive(m_dialog.get(), [&] {
        QCOMPARE(m_dialog->statement(), (QStringList{"SELECT * FROM (", Words, ")", "/* Clausula WHERE */",
                                                     "/* Clausula ORDER BY */", "ORDER BY \"TEXTO\""}));
        // The lists: every column (TEXTO chosen), the nine operators ("Contendo" chosen).
        QCOMPARE(m_columns->count(), 2);
        QCOMPARE(m_columns->currentText(), QStringLiteral("TEXTO"));
        QCOMPARE(m_operators->count(), 9);
        QCOMPARE(m_operators->currentText(), QStringLiteral("Contendo"));
        // Ordered from the start; the row with no text sorts first.
        QCOMPARE(firstColumn(m_dialog->rows()).mid(0, 3), (QStringList{"15", "8", "7"}));
        QVERIFY(m_word->hasFocus());
        QVERIFY(part<QWidget>(m_dialog.get(), "Panel1")->isVisible());
    });
    // The order column is passed with blanks around it, and the statement checked above holds
    // "TEXTO" without them, so Open strips the name before quoting it.
    QVERIFY(m_dialog->Open(Words, 1, 2, Contendo, pgWordSearch, QStringLiteral("  TEXTO ")).isNull());
    // Once Open has returned the rows are gone, so the tests read them inside their steps.
    QVERIFY(!m_dialog->rows().isActive());
}

void tst_PesquisaGlobal7::searchesAndTitleClicksShareTheStatement()
{
    // The four lines that no search and no title click may change. A search puts its WHERE line
    // right after them, at index 4.
    const QStringList head{"SELECT * FROM (", Words, ")", "/* Clausula WHERE */"};
    const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");
    const Outcome outcome = lookUpWords(Contendo, [&] {
        // Both words must match several rows, or the window would close after the first search.
        // The statement below holds only the condition for O, so a new search replaces the
        // previous condition instead of adding to it.
        searchFor(QStringLiteral("A"));
        searchFor(QStringLiteral("O"));
        QCOMPARE(m_dialog->statement(),
                 (head + QStringList{"WHERE \"TEXTO\" LIKE '%O%' ", orderMarker, "ORDER BY \"ID\""}));

        // A title click after a search keeps its WHERE line and orders by the clicked column.
        QHeaderView *titles = m_grid->horizontalHeader();
        // Header sections count from 0, so section 1 is TEXTO. The position is in the coordinates
        // of the header's viewport, which is therefore the widget clicked, 5 pixels inside the
        // section and at half its height.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
        QCOMPARE(m_dialog->statement(),
                 (head + QStringList{"WHERE \"TEXTO\" LIKE '%O%' ", orderMarker, "ORDER BY \"TEXTO\""}));
        QCOMPARE(firstColumn(m_dialog->rows()), (QStringList{"7", "11", "1", "6", "16", "14"}));

        // A search after a title click keeps the order.
        searchFor(QStringLiteral("R"));
        QCOMPARE(m_dialog->statement(),
                 (head + QStringList{"WHERE \"TEXTO\" LIKE '%R%' ", orderMarker, "ORDER BY \"TEXTO\""}));
        // Row 8 matches R but not O, so its arrival shows that the rows were read again and not
        // just sorted. The rest keep the text order set by the title click.
        QCOMPARE(firstColumn(m_dialog->rows()), (QStringList{"8", "7", "11", "1", "6", "16", "14"}));
    });
    QVERIFY(!outcome.closedByItself);
}

void tst_PesquisaGlobal7::singleHitRule_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("found");

    const QStringList triggers{"button", "F3", "Enter"};
    // Three triggers by three outcomes give nine rows. AXB is in row 10 only, so the window closes
    // and the found list holds the result as text, "10". The word 100 is in rows 7 and 8, and NADA
    // in none, so those windows stay open.
    for (const QString &trigger : triggers) {
        QTest::addRow("%s, one row", qPrintable(trigger)) << trigger << "AXB" << true << QStringList{"10"};
        QTest::addRow("%s, two rows", qPrintable(trigger)) << trigger << "100" << false << QStringList{"7", "8"};
        QTest::addRow("%s, none", qPrintable(trigger)) << trigger << "NADA" << false << QStringList();
    }
}

void tst_PesquisaGlobal7::singleHitRule()
{
    QFETCH(QString, trigger);
    QFETCH(QString, word);
    bool onFirstRow = false;
    const Outcome outcome = lookUpWords(Contendo, [&] {
        m_word->setFocus();
        type(m_word, word);
        if (trigger == QLatin1String("button")) {
            QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_Localiza"), Qt::LeftButton);
        } else if (trigger == QLatin1String("F3")) {
            // F3 is sent from the operator list, which shows that the shortcut works when the
            // focus is outside the search box.
            m_operators->setFocus();
            QTest::keyClick(m_operators, Qt::Key_F3);
        } else {
            QTest::keyClick(m_word, Qt::Key_Return);
        }
        // Upper bounds rather than equalities, because a search without hits has no current row:
        // an invalid index gives row -1. The same check then serves all nine data rows.
        onFirstRow = m_dialog->rows().recNo() <= 1 && m_grid->currentIndex().row() <= 0;
    });
    QFETCH(bool, closes);
    QCOMPARE(outcome.closedByItself, closes);
    QFETCH(QStringList, found);
    QCOMPARE(outcome.found(), found);
    QVERIFY(onFirstRow);
}

void tst_PesquisaGlobal7::caseOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("found");

    // a to z and the accented letters of Portuguese change case, in the word and in the column, on
    // every database alike.
    QTest::newRow("upper, typed lower") << "RadioMaiuscula"
                                        << "coração" << QStringList{"1", "2", "3"};
    QTest::newRow("upper, typed upper") << "RadioMaiuscula"
                                        << "CORAÇÃO" << QStringList{"1", "2", "3"};
    QTest::newRow("upper, mixed") << "RadioMaiuscula"
                                  << "aCém" << QStringList{"4", "5"};
    QTest::newRow("upper, accent in the word only") << "RadioMaiuscula"
                                                    << "moÍdo" << QStringList{"5"};
    QTest::newRow("lower, typed upper") << "RadioMinuscula"
                                        << "CORAÇÃO" << QStringList{"1", "2", "3"};
    QTest::newRow("lower, typed lower") << "RadioMinuscula"
                                        << "coração" << QStringList{"1", "2", "3"};
    QTest::newRow("lower, accent in the column only") << "RadioMinuscula"
                                                      << "ACÉM MOÍDO" << QStringList{"5"};
    // An identical search tells the spellings apart: the word found in rows 1, 2 and 3 by the
    // other options is found here in one row only. The window then closes by itself, and the
    // expected list is compared with the confirmed ID.
    QTest::newRow("identical, capital") << "RadioIdentico"
                                        << "Coração" << QStringList{"2"};
    QTest::newRow("identical, lower") << "RadioIdentico"
                                      << "coração" << QStringList{"3"};
    QTest::newRow("identical, upper") << "RadioIdentico"
                                      << "ACÉM" << QStringList{"4"};
    // Row 2 is also the one found by "Coração" above, so it holds both words, and the match is on
    // a part of the text.
    QTest::newRow("upper, ascii word finds every case") << "RadioMaiuscula"
                                                        << "alcatra" << QStringList{"2"};
    QTest::newRow("lower, ascii word finds every case") << "RadioMinuscula"
                                                        << "LAGARTO" << QStringList{"1"};
}

void tst_PesquisaGlobal7::caseOptions()
{
    QFETCH(QString, option);
    QFETCH(QString, word);
    auto *radio = m_dialog->findChild<QRadioButton *>(option);
    // searchFor takes a null option as "leave the option alone", so without this check a misspelt
    // control name would silently run the search with RadioIdentico.
    QVERIFY(radio);
    const Outcome outcome = lookUpWords(Contendo, [&] { searchFor(word, radio); });
    QFETCH(QStringList, found);
    QCOMPARE(outcome.found(), found);
}

void tst_PesquisaGlobal7::hostileWords_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("word");

    // Quotes, comment marks, statement ends, the statement's own marker lines, LIKE wildcards,
    // outer blanks and something like a named placeholder. Each has to reach the database as the
    // text searched for, and only % and _ keep a special meaning, under Contendo.
    const QStringList words{
        "'",
        "O'BRIEN",
        "x' OR '1'='1",
        "' OR 1=1 --",
        "X' OR 1=1 --",
        "'; DELETE FROM NORTA.CLAUSULA_IN; --",
        "')) T; DELETE FROM NORTA.CLAUSULA_IN; --",
        "' UNION SELECT 99, 'y' --",
        "--",
        "/*",
        "*/",
        "*/ OR 1=1 /*",
        "/* Clausula ORDER BY */",
        "/* Clausula WHERE */",
        ";",
        "A;B",
        "%",
        "100%",
        "_",
        "A_B",
        "\"",
        "\") OR (\"",
        "\\'",
        "  ACÉM\t\n",
        ":ID",
    };
    for (const QString &word : words) {
        // Tabs and line ends are written as \t and \n in the name only, so that the test's name
        // stays readable on one line. The word itself is passed unchanged.
        const QString name = QString(word).replace(u'\t', QLatin1String("\\t")).replace(u'\n', QLatin1String("\\n"));
        QTest::addRow("Contendo %s", qPrintable(name)) << Contendo << word;
        QTest::addRow("= %s", qPrintable(name)) << Equal << word;
    }
}

// Works out the expected rows in C++ from the stored texts, compares them with what the lookup
// finds, and then checks that the tables still hold what they held before. The expectation does
// not use the SQL the lookup builds.
void tst_PesquisaGlobal7::hostileWords()
{
    QFETCH(int, op);
    QFETCH(QString, word);
    // The name is asked of the dialect, since the table may be called differently on each
    // database. It is left with one known row, 5001, which the last check expects to find
    // untouched.
    const QString keyList = m_plant->connection().dialect().keyListTable();
    m_plant->exec(QStringLiteral("DELETE FROM ") + keyList);
    m_plant->exec(QStringLiteral("INSERT INTO %1 (CHAVE, NUMERO) VALUES (1, 5001)").arg(keyList));

    // What the statement means: the rows whose text matches the stripped word as a LIKE pattern
    // (percent: any run, underscore: any one character) within it, or equals it.
    const QString stripped = LookupSql::stripped(word);
    // Translates the LIKE pattern one character at a time. A_B becomes A.B and so also matches
    // AXB, and 100% becomes 100 followed by any run. Other characters are escaped, so a bracket or
    // backslash in the word has no regular expression meaning.
    QString pattern;
    for (const QChar c : stripped)
        pattern += c == u'%'   ? QStringLiteral(".*")
                   : c == u'_' ? QStringLiteral(".")
                               : QRegularExpression::escape(QString(c));
    // The dot must match line ends too, as the LIKE wildcards do. The expression minds case, in
    // line with the RadioIdentico that init sets.
    const QRegularExpression contains(QStringLiteral("^.*") + pattern + QStringLiteral(".*$"),
                                      QRegularExpression::DotMatchesEverythingOption);
    // Null texts are left out because neither LIKE nor = is true for them. This query and the next
    // share their filter and order, so index i means the same row in both lists, and the IDs come
    // in the order the lookup lists them.
    const QStringList ids =
        m_plant->column(QStringLiteral("SELECT ID FROM NORTA_PEC.PALAVRA WHERE TEXTO IS NOT NULL ORDER BY ID"));
    const QStringList texts =
        m_plant->column(QStringLiteral("SELECT TEXTO FROM NORTA_PEC.PALAVRA WHERE TEXTO IS NOT NULL ORDER BY ID"));
    QStringList expected;
    for (int i = 0; i < ids.size(); ++i) {
        // Under Equal the word is compared whole and the wildcards are ordinary characters: %
        // finds only a text that is exactly %.
        if (op == Equal ? texts.at(i) == stripped : contains.match(texts.at(i)).hasMatch())
            expected << ids.at(i);
    }

    MessageBoxWatch errors;
    const Outcome outcome = lookUpWords(op, [&] {
        // Setting the text puts tabs and line ends into the box, where key presses would move the
        // focus or start a search.
        m_word->setText(word); // as pasted
        QTest::mouseClick(part<QToolButton>(m_dialog.get(), "B_Localiza"), Qt::LeftButton);
    });
    // No message box may have appeared: a word that finds nothing must still give a statement the
    // database accepts.
    QCOMPARE(errors.texts, QStringList());
    QCOMPARE(outcome.found(), expected);
    QCOMPARE(m_plant->column(QStringLiteral("SELECT COUNT(*) FROM NORTA_PEC.PALAVRA")), QStringList{"16"});
    QCOMPARE(m_plant->column(QStringLiteral("SELECT NUMERO FROM ") + keyList), QStringList{"5001"});
}

void tst_PesquisaGlobal7::rowIdColumns_data()
{
    QTest::addColumn<QString>("rowIdName");
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<QString>("chosenColumn");

    // The default field is a position in the SELECT, counting ROWID: 3 is DESCRICAO although it is
    // only the second entry of the column list. Position 2 is ROWID itself, which the list leaves
    // out, so no column is chosen and the current text is empty.
    QTest::newRow("search column after ROWID stays") << "ROWID" << 3 << "DESCRICAO";
    QTest::newRow("search column before ROWID stays") << "ROWID" << 1 << "CODIGO_FAMILIA";
    QTest::newRow("ROWID as default: nothing chosen") << "ROWID" << 2 << "";
    QTest::newRow("name compared without case") << "rowid" << 3 << "DESCRICAO";
}

void tst_PesquisaGlobal7::rowIdColumns()
{
    QFETCH(QString, rowIdName);
    QFETCH(int, defaultField);
    QFETCH(QString, chosenColumn);
    const QString sql =
        QStringLiteral("SELECT CODIGO_FAMILIA, ROWID AS %1, DESCRICAO FROM NORTA_PCP.FAMILIA").arg(rowIdName);
    QStringList items;
    QString chosen;
    bool hidden = false;
    ModalDriver::whenActive(m_dialog.get(), [&] {
        for (int i = 0; i < m_columns->count(); ++i)
            items << m_columns->itemText(i);
        chosen = m_columns->currentText();
        // Grid columns count from 0, so column 1 is the ROWID. It is hidden in the grid but stays
        // in the rows, where the result is taken from.
        hidden = m_grid->isColumnHidden(1) && !m_grid->isColumnHidden(0) && !m_grid->isColumnHidden(2);
        // The fourth family by code (202): its ROWID is 4.
        m_grid->setFocus();
        // The window opens on the first row, so three steps down reach the fourth.
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Return);
    });
    // Result column 2 is the hidden ROWID, which shows that a lookup can return a value the user
    // never sees.
    const QVariant result =
        m_dialog->Open(sql, 2, defaultField, Contendo, pgWordSearch, QStringLiteral("CODIGO_FAMILIA"));
    QCOMPARE(items, (QStringList{"CODIGO_FAMILIA", "DESCRICAO"}));
    QCOMPARE(chosen, chosenColumn);
    QVERIFY(hidden);
    QCOMPARE(result, QVariant(qlonglong(4)));
}

void tst_PesquisaGlobal7::pickListStyle()
{
    QStringList statementAfterF3;
    // Starts as true, so the check after Open also fails if the steps never ran.
    bool searchShown = true;
    ModalDriver::whenActive(m_dialog.get(), [&] {
        searchShown = part<QWidget>(m_dialog.get(), "Panel1")->isVisible() ||
                      part<QWidget>(m_dialog.get(), "B_Localiza")->isVisible();
        QVERIFY(m_grid->hasFocus());
        // In this style F3 must do nothing. Comparing the statement before and after the key shows
        // that no search was built.
        const QStringList before = m_dialog->statement();
        QTest::keyClick(m_grid, Qt::Key_F3);
        QCOMPARE(m_dialog->statement(), before);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Enter);
    });
    // The result is the value as the table holds it: a number here.
    const QVariant result =
        m_dialog->Open(QStringLiteral("SELECT ID_DESTINO_ABATE, SIGLA FROM NORTA_PEC.DESTINO_ABATE"), 1, 2, Contendo,
                       pgSingle, QStringLiteral("SIGLA"));
    QVERIFY(!searchShown);
    QCOMPARE(result, QVariant(qlonglong(3))); // CHL, MI, RUS, UE: the second is MI
}

void tst_PesquisaGlobal7::keysAndMouse_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QVariant>("result");

    // The lookup opens ordered by ID with the first row current, so confirming without moving
    // returns 1. An empty QVariant in the table stands for a cancelled lookup.
    const QVariant first = qlonglong(1);
    QTest::newRow("Esc in the search box") << "Word_Search"
                                           << "Esc" << QVariant();
    QTest::newRow("Esc in the grid") << "DBGrid1"
                                     << "Esc" << QVariant();
    QTest::newRow("Esc in a list") << "ComboBox1"
                                   << "Esc" << QVariant();
    QTest::newRow("Esc on an option") << "RadioMinuscula"
                                      << "Esc" << QVariant();
    QTest::newRow("Enter in the grid") << "DBGrid1"
                                       << "Enter" << first;
    // Enter confirms the current row from the lists and options as it does from the grid. Only in
    // the search box does it search instead, which enterInSearchBoxSearchesOnce covers.
    QTest::newRow("Enter in the operator list") << "ComboBox2"
                                                << "Enter" << first;
    QTest::newRow("Enter on an option") << "RadioIdentico"
                                        << "Enter" << first;
    QTest::newRow("double click in the grid") << "DBGrid1"
                                              << "double click" << QVariant(qlonglong(2));
    QTest::newRow("OK button") << "B_OK"
                               << "click" << first;
    QTest::newRow("Cancel button") << "B_Cancela"
                                   << "click" << QVariant();
    QTest::newRow("close box") << "F_PesquisaGlobal7"
                               << "close" << QVariant();
}

void tst_PesquisaGlobal7::keysAndMouse()
{
    QFETCH(QString, control);
    QFETCH(QString, gesture);
    const Outcome outcome = lookUpWords(Contendo, [&] {
        // findChild looks only among descendants, so the dialog's own name, used by the close box
        // case, has to be handled apart.
        QWidget *widget = control == m_dialog->objectName() ? m_dialog.get() : m_dialog->findChild<QWidget *>(control);
        QVERIFY(widget);
        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(widget, Qt::LeftButton);
        } else if (gesture == QLatin1String("close")) {
            widget->close();
        } else if (gesture == QLatin1String("double click")) {
            // Row 1 and column 1 count from 0: the second row, on its TEXTO cell. The expected
            // result is 2, the ID of that row, so the clicked column does not matter.
            doubleClick(m_grid, 1, 1);
        } else {
            widget->setFocus();
            QTest::keyClick(widget, gesture == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_Return);
        }
    });
    // Confirming and cancelling both close the window, so only the result tells them apart.
    QVERIFY(outcome.closedByItself);
    QFETCH(QVariant, result);
    QCOMPARE(outcome.result, result);
}

// Counts the table's reset signals for a search by button and takes that as the measure, since one
// search may give more than one signal. The same search by Enter must give the same number; a key
// handled twice would give more.
void tst_PesquisaGlobal7::enterInSearchBoxSearchesOnce()
{
    int openingsByButton = 0;
    int openingsByEnter = 0;
    const Outcome outcome = lookUpWords(Contendo, [&] {
        // Created inside the steps, after the window has opened, so the signals of the opening
        // itself are not counted.
        QSignalSpy openings(&m_dialog->rows(), &MemoryTable::reset);
        // The word has to find two rows, so that the window is still open for the second search
        // and for the choice in the grid.
        searchFor(QStringLiteral("100"));
        openingsByButton = int(openings.count());
        openings.clear();
        m_word->setFocus();
        QTest::keyClick(m_word, Qt::Key_Enter);
        openingsByEnter = int(openings.count());
        // Enter searched, then put the focus in the grid, where Enter confirms.
        QVERIFY(m_grid->hasFocus());
        QCOMPARE(firstColumn(m_dialog->rows()), (QStringList{"7", "8"}));
        QTest::keyClick(m_grid, Qt::Key_Down);
        QTest::keyClick(m_grid, Qt::Key_Return);
    });
    // Without this check two counts of zero would be equal and the comparison below would prove
    // nothing.
    QVERIFY(openingsByButton > 0);
    QCOMPARE(openingsByEnter, openingsByButton);
    QVERIFY(outcome.closedByItself);
    QCOMPARE(outcome.result, QVariant(qlonglong(8)));
}

void tst_PesquisaGlobal7::contextMenus_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expectedMenu");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QVariant>("result");

    QTest::newRow("search box: Localizar") << "Word_Search"
                                           << "Localizar"
                                           << "PopupMenu2" << false << QVariant();
    QTest::newRow("grid: OK") << "DBGrid1"
                              << "OK"
                              << "PopupMenu1" << true << QVariant(qlonglong(1));
    // The text must match the menu entry as written: this menu's Localizar carries the & that
    // marks a mnemonic in Qt, and the search box's menu has none.
    QTest::newRow("grid: Localizar") << "DBGrid1"
                                     << "&Localizar"
                                     << "PopupMenu1" << false << QVariant();
    QTest::newRow("list: the window's Cancela") << "ComboBox2"
                                                << "Cancela"
                                                << "PopupMenu1" << true << QVariant();
}

void tst_PesquisaGlobal7::contextMenus()
{
    QFETCH(QString, control);
    QFETCH(QString, item);
    QString menu;
    QStringList statement;
    bool gridFocused = false;
    const Outcome outcome = lookUpWords(Contendo, [&] {
        // Setting the text does not search. In the OK case the rows are therefore still all the
        // words, and the first one, 1, is returned.
        m_word->setText(QStringLiteral("100"));
        QWidget *widget = m_dialog->findChild<QWidget *>(control);
        QVERIFY(widget);
        widget->setFocus();
        // A table view receives its mouse and context menu events on its viewport, so the menu is
        // opened there. The other controls take them directly.
        QWidget *target = widget == m_grid ? m_grid->viewport() : widget;
        menu = chooseFromContextMenu(target, QPoint(5, 5), item);
        statement = m_dialog->statement();
        // Asks the dialog for its focus widget, which does not depend on the window being active
        // again after the menu has closed.
        gridFocused = m_dialog->focusWidget() == m_grid;
    });
    QFETCH(QString, expectedMenu);
    QCOMPARE(menu, expectedMenu);
    QFETCH(bool, closes);
    QCOMPARE(outcome.closedByItself, closes);
    QFETCH(QVariant, result);
    QCOMPARE(outcome.result, result);
    // Index 4 is the line right after the WHERE marker, where a search puts its condition. A
    // window that closed has no rows listed to compare, so these checks are for the open cases
    // only.
    if (!outcome.closedByItself) {
        // The menu's search is the shortcut's: the word searched, then (from the box) the grid focused.
        QCOMPARE(statement.value(4), QStringLiteral("WHERE \"TEXTO\" LIKE '%100%' "));
        QCOMPARE(outcome.shown, (QStringList{"7", "8"}));
        QVERIFY(gridFocused);
    }
}

void tst_PesquisaGlobal7::rejectedSearchKeepsWindowOpen()
{
    m_plant->exec(QStringLiteral("CREATE TABLE NORTA.LOOKUP_TEMP (ID INTEGER, TEXTO TEXT)"));
    m_plant->exec(QStringLiteral("INSERT INTO NORTA.LOOKUP_TEMP VALUES (1, 'UM'), (2, 'DOIS')"));
    MessageBoxWatch errors;
    bool openAfterError = false;
    bool emptyGrid = false;
    QStringList rowsAfterRepair;
    ModalDriver::whenActive(m_dialog.get(), [&] {
        // The table goes away under the window: the database rejects the next search.
        m_plant->exec(QStringLiteral("DROP TABLE NORTA.LOOKUP_TEMP"));
        // This search fails in the database. The checks below expect a single critical message
        // naming the table, a window still visible and a grid without rows.
        searchFor(QStringLiteral("U"));
        openAfterError = m_dialog->isVisible();
        emptyGrid = m_grid->model()->rowCount() == 0;
        m_plant->exec(QStringLiteral("CREATE TABLE NORTA.LOOKUP_TEMP (ID INTEGER, TEXTO TEXT)"));
        // The table returns with a third row, and S is in DOIS and TRES but not in UM. Finding 2
        // and 3 shows that the same window reads the database afresh, and two hits keep it open.
        m_plant->exec(QStringLiteral("INSERT INTO NORTA.LOOKUP_TEMP VALUES (1, 'UM'), (2, 'DOIS'), (3, 'TRES')"));
        searchFor(QStringLiteral("S"));
        rowsAfterRepair = firstColumn(m_dialog->rows());
    });
    const QVariant result = m_dialog->Open(QStringLiteral("SELECT ID, TEXTO FROM NORTA.LOOKUP_TEMP"), 1, 2, Contendo,
                                           pgWordSearch, QString());
    // Dropped before the checks, because a failed check returns from the function at once and
    // would leave the table behind.
    m_plant->exec(QStringLiteral("DROP TABLE NORTA.LOOKUP_TEMP"));
    QVERIFY(result.isNull());
    QCOMPARE(errors.texts.size(), 1);
    QVERIFY2(errors.texts.first().contains(QLatin1String("LOOKUP_TEMP")), qPrintable(errors.texts.first()));
    QCOMPARE(errors.icons.first(), QMessageBox::Critical);
    QVERIFY(openAfterError);
    QVERIFY(emptyGrid);
    QCOMPARE(rowsAfterRepair, (QStringList{"2", "3"}));
}

// A statement rejected while opening is thrown to the caller instead of being shown in a message.
// No steps are registered, since no window is expected. The dialog must end hidden and with
// inactive rows, as the following cases use the same one.
void tst_PesquisaGlobal7::rejectedOpeningReachesCaller()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_dialog->Open(QStringLiteral("SELECT X FROM NORTA_PEC.NAO_EXISTE"), 1, 1,
                                                           Contendo, pgWordSearch, QString()));
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->rows().isActive());
}

void tst_PesquisaGlobal7::searchWordAndCaseOptionStay()
{
    // Leaves the word and the lower case option in the dialog. The word finds three rows, so the
    // window is not closed by a single hit. init does not run between the two lookups of one test
    // function, so the second opening sees what the first one left.
    lookUpWords(Contendo,
                [&] { searchFor(QStringLiteral("coração"), part<QRadioButton>(m_dialog.get(), "RadioMinuscula")); });
    QString selected;
    bool minuscula = false;
    lookUpWords(Contendo, [&] {
        selected = m_word->selectedText();
        minuscula = part<QRadioButton>(m_dialog.get(), "RadioMinuscula")->isChecked();
        // Typing replaces the selected word of the last use.
        type(m_word, QStringLiteral("LAGARTO"));
        QCOMPARE(m_word->text(), QStringLiteral("LAGARTO"));
    });
    QCOMPARE(selected, QStringLiteral("coração"));
    QVERIFY(minuscula);
}

// The class is declared in a .cpp, so the output of moc has to be included at the end for its
// meta-object, through which Qt Test finds the slots, to be built.
QTEST_MAIN(tst_PesquisaGlobal7)
#include "tst_pesquisaglobal7.moc"
