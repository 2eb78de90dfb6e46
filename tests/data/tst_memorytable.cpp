// The in-memory table: column types from the values of the whole result, forced types, the cursor,
// field access, local edits that never reach the database, the grid model, and rows read a batch at
// a time while the statement's progress handler may stop it.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/MemoryTableModel.h"
#include "data/MemoryTable_p.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Needed for the data tables below, whose columns carry FieldType values through the meta-type
// system.
Q_DECLARE_METATYPE(FieldType)

class tst_MemoryTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typesFromValues_data();
    void typesFromValues();
    void declaredTypes_data();
    void declaredTypes();
    void forcedType();
    void forcedTypeThatDoesNotFit();
    void cursorOnRows();
    void cursorOnEmptyTable();
    void fieldAccess();
    void locate();
    void localEditsAreNeverWrittenBack();
    void editErrors();
    void dateTimesInAnyOrder();
    void providerFlagsAndDisplayFormat();
    void openThroughProvider();
    void modelShowsAndTicks();
    void rowsReadInBatches_data();
    void rowsReadInBatches();
    void batchReadingNeedsEveryType();
    void failureHalfWayEndsTheFetch();
    void progressHandlerInterrupts();
    void everyRowReadAsTheDriverReadsIt();
    void failureAfterTheFirstRowFailsTheLoad();

private:
    void load(MemoryTable &table, const QString &sql);

    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    // One connection serves all the tests, so a test that installs a progress handler on it has to
    // take it off again.
    std::unique_ptr<DatabaseConnection> m_connection;
};

void tst_MemoryTable::initTestCase()
{
    SqliteDialect::setPlantObjects(&m_plant);
    m_connection = PlantFixture::openConnection(QStringLiteral("table"), m_dir.path());
}

void tst_MemoryTable::cleanupTestCase()
{
    // The connection is closed before the plant objects are withdrawn, so it is never open without
    // them.
    m_connection.reset();
    SqliteDialect::setPlantObjects(nullptr);
}

// The statement ends with this function, so whatever a test reads afterwards has to be held by the
// table itself. Errors of the statement or of the type conversion pass through to the test.
void tst_MemoryTable::load(MemoryTable &table, const QString &sql)
{
    SqlStatement statement(*m_connection);
    statement.setSql(sql);
    statement.open(table);
}

void tst_MemoryTable::typesFromValues_data()
{
    // The literals are separated by a vertical bar, so none of them may contain one; each becomes
    // one row.
    QTest::addColumn<QString>("values"); // rows of the one column V, as SQL literals
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("first");

    QTest::newRow("whole numbers") << "1|2|NULL" << FieldType::Integer << QVariant(qlonglong(1));
    // The type is settled over the whole column and not by the first row: the 2.5 makes the column
    // real, and the 1 before it is then read as 1.0.
    QTest::newRow("one real makes the column real") << "1|2.5" << FieldType::Float << QVariant(1.0);
    // The null in the middle has no say in the type. It doesn't keep the other two texts from
    // making a date-time column.
    QTest::newRow("date-time texts") << "'2025-03-05 07:08:09'|NULL|'2025-03-06 00:00:00'" << FieldType::DateTime
                                     << QVariant(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9)));
    // A date without a time takes part as midnight of that day.
    QTest::newRow("date texts") << "'2025-03-05'" << FieldType::DateTime
                                << QVariant(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    QTest::newRow("a date among other texts stays text")
        << "'2025-03-05'|'amanhã'" << FieldType::Text << QVariant(QStringLiteral("2025-03-05"));
    // The text has the shape of a date-time, but February has no 30th day. One value that can't be
    // converted keeps the column as text, with the original characters.
    QTest::newRow("impossible date stays text")
        << "'2025-02-30 00:00:00'" << FieldType::Text << QVariant(QStringLiteral("2025-02-30 00:00:00"));
    QTest::newRow("numbers and texts mixed become text") << "'A'|7" << FieldType::Text << QVariant(QStringLiteral("A"));
    QTest::newRow("texts") << "'TRASEIRO'|'TRASEIRO'|'DIANTEIRO'" << FieldType::Text
                           << QVariant(QStringLiteral("TRASEIRO"));
    QTest::newRow("blob") << "X'424D'" << FieldType::Blob << QVariant(QByteArray("BM"));
    // With nothing but nulls there is no value to judge by, and the column falls back to text.
    QTest::newRow("no value at all: text") << "NULL|NULL" << FieldType::Text << QVariant();
}

void tst_MemoryTable::typesFromValues()
{
    QFETCH(QString, values);
    QFETCH(FieldType, type);
    QFETCH(QVariant, first);
    QStringList selects;
    int order = 0;
    // Builds one SELECT per literal with a running number O. "1|2.5" becomes SELECT 1 AS O, 1 AS V
    // UNION ALL SELECT 2 AS O, 2.5 AS V. Sorting by O outside keeps the listed order, so row 0
    // holds the first literal.
    for (const QString &value : values.split(QLatin1Char('|')))
        selects << QStringLiteral("SELECT %1 AS O, %2 AS V").arg(++order).arg(value);
    MemoryTable table;
    load(table, QStringLiteral("SELECT V FROM (%1) ORDER BY O").arg(selects.join(QStringLiteral(" UNION ALL "))));
    QCOMPARE(table.fieldByName(QStringLiteral("V")).dataType(), type);
    QCOMPARE(table.recordCount(), int(values.split(QLatin1Char('|')).size()));
    QCOMPARE(table.value(0, 0), first);
}

// The mapping rules for drivers that declare their column types (the plant's Oracle server):
// precision and scale as the driver reports them.
void tst_MemoryTable::declaredTypes_data()
{
    QTest::addColumn<int>("metaType");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<FieldType>("type");
    // Any scale above zero means decimals, so the column is real however few digits it has.
    QTest::newRow("decimal with scale becomes double") << int(QMetaType::Double) << 12 << 3 << FieldType::Float;
    QTest::newRow("largest scale") << int(QMetaType::Double) << 38 << 38 << FieldType::Float;
    QTest::newRow("NUMBER(2) is a small integer") << int(QMetaType::Double) << 2 << 0 << FieldType::Integer;
    QTest::newRow("NUMBER(4) is a 16-bit integer") << int(QMetaType::Double) << 4 << 0 << FieldType::Integer;
    QTest::newRow("NUMBER(8) is a 32-bit integer") << int(QMetaType::Double) << 8 << 0 << FieldType::Integer;
    // Twelve digits go beyond a 32-bit integer, so with a double from the driver the column stays
    // real. The next row has the same precision and scale, but the driver's whole-number type
    // makes it an integer column.
    QTest::newRow("NUMBER(12) keeps the driver's double") << int(QMetaType::Double) << 12 << 0 << FieldType::Float;
    QTest::newRow("NUMBER(12) as a whole-number type") << int(QMetaType::LongLong) << 12 << 0 << FieldType::Integer;
    // A precision and scale of -1 must not matter for types that have neither.
    QTest::newRow("date") << int(QMetaType::QDateTime) << -1 << -1 << FieldType::DateTime;
    QTest::newRow("date without time") << int(QMetaType::QDate) << -1 << -1 << FieldType::DateTime;
    QTest::newRow("text") << int(QMetaType::QString) << 100 << 0 << FieldType::Text;
    QTest::newRow("blob") << int(QMetaType::QByteArray) << -1 << -1 << FieldType::Blob;
}

void tst_MemoryTable::declaredTypes()
{
    QFETCH(int, metaType);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(FieldType, type);
    QCOMPARE(declaredFieldType(QMetaType::Type(metaType), precision, scale), type);
}

void tst_MemoryTable::forcedType()
{
    MemoryTable table;
    // Forced types are set before the table is opened, when it has no fields yet. The name is
    // matched without regard to case: "codigo" applies to the column CODIGO.
    table.setFieldType(QStringLiteral("codigo"), FieldType::Float);
    table.setFieldType(QStringLiteral("DESCRICAO"), FieldType::Text);
    load(table, QStringLiteral("SELECT CODIGO_FAMILIA AS CODIGO, DESCRICAO, 5 AS N FROM NORTA_PCP.FAMILIA ORDER BY 1"));
    QCOMPARE(table.fieldByName(QStringLiteral("CODIGO")).dataType(), FieldType::Float);
    // The database gives the whole number 10; the forced type makes it the real 10.0. Column N,
    // for which nothing was forced, still takes its type from its values.
    QCOMPARE(table.fieldByName(QStringLiteral("CODIGO")).value(), QVariant(10.0));
    QCOMPARE(table.fieldByName(QStringLiteral("N")).dataType(), FieldType::Integer);
    // The forced type holds for every later opening of the same table.
    load(table, QStringLiteral("SELECT 3 AS CODIGO"));
    QCOMPARE(table.field(0).dataType(), FieldType::Float);
}

void tst_MemoryTable::forcedTypeThatDoesNotFit()
{
    MemoryTable table;
    table.setFieldType(QStringLiteral("V"), FieldType::DateTime);
    try {
        load(table, QStringLiteral("SELECT 'ontem' AS V"));
        QFAIL("a text that is no date became a date");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Valor inválido para o campo V: ontem"));
    }
    // A value that can't take the forced type fails the whole opening, and the table is left
    // closed instead of holding the rows without the bad one.
    QVERIFY(!table.isActive());
}

void tst_MemoryTable::cursorOnRows()
{
    MemoryTable table;
    load(table, QStringLiteral("SELECT CODIGO_FAMILIA FROM NORTA_PCP.FAMILIA ORDER BY 1"));
    QCOMPARE(table.recordCount(), 4);
    QVERIFY(table.bof());
    QVERIFY(!table.eof());
    QCOMPARE(table.recNo(), 1);

    QVector<qint64> seen;
    for (table.first(); !table.eof(); table.next())
        seen << table.field(0).asInteger();
    QCOMPARE(seen, (QVector<qint64>{10, 11, 12, 13}));
    // The loop ends because next() on the last row sets eof without moving, so the cursor is on
    // record 4 and not after it.
    QCOMPARE(table.recNo(), 4); // next at the last row sets eof and stays there
    QVERIFY(!table.bof());

    // Moving back from there goes to record 3, not 4, and clears eof.
    table.prior();
    QCOMPARE(table.recNo(), 3);
    QVERIFY(!table.eof() && !table.bof());
    table.last();
    // last() sets eof at once, though the cursor is on a valid row that can be read.
    QVERIFY(table.eof());
    QCOMPARE(table.field(0).asInteger(), 13);
    table.first();
    // On the first row prior() sets bof and stays on record 1.
    table.prior();
    QVERIFY(table.bof());
    QCOMPARE(table.recNo(), 1);
    table.setRecNo(2);
    QCOMPARE(table.field(0).asInteger(), 11);
    // A record number past the end is brought back to the last row, 4, without an error.
    table.setRecNo(99);
    QCOMPARE(table.recNo(), 4);
}

void tst_MemoryTable::cursorOnEmptyTable()
{
    MemoryTable table;
    // The condition is never true, which gives a result with a column but no rows.
    load(table, QStringLiteral("SELECT CODIGO_FAMILIA FROM NORTA_PCP.FAMILIA WHERE 1 = 0"));
    QVERIFY(table.isActive());
    QVERIFY(table.isEmpty());
    QVERIFY(table.eof() && table.bof());
    // Record numbers start at 1, so 0 means that there is no current row.
    QCOMPARE(table.recNo(), 0);
    // Moving in an empty table is allowed and does nothing; reading a value or starting an edit
    // throws, as there is no row to act on.
    table.next();
    table.last();
    QVERIFY(table.eof() && table.bof());
    QCOMPARE(table.fieldCount(), 1); // the fields exist without rows
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(0).value());
    QVERIFY_THROWS_EXCEPTION(R13Error, table.edit());
}

void tst_MemoryTable::fieldAccess()
{
    MemoryTable table;
    load(table, QStringLiteral("SELECT CODIGO_FAMILIA, DESCRICAO, RENDIMENTO FROM NORTA_PCP.FAMILIA ORDER BY 1"));
    QCOMPARE(table.fieldNames(), (QStringList{"CODIGO_FAMILIA", "DESCRICAO", "RENDIMENTO"}));
    // Compares addresses: looking up by name, in any case, and by position must give the same
    // field object.
    QCOMPARE(&table.fieldByName(QStringLiteral("descricao")), &table.field(1));
    QCOMPARE(table.field(2).dataType(), FieldType::Float); // 52.5 and 38: any real makes it real
    QCOMPARE(table.field(2).asString(), QStringLiteral("52,5"));
    QCOMPARE(table.field(0).asTaggedValue().kind(), TaggedValue::Kind::Int32);
    QCOMPARE(table.field(2).asTaggedValue().kind(), TaggedValue::Kind::Float64);
    // The third family has no description. Its text form is empty, and the tagged value has the
    // kind Null, so a caller can still tell null from an empty text.
    table.setRecNo(3);
    QVERIFY(table.field(1).isNull());
    QCOMPARE(table.field(1).asString(), QString());
    QCOMPARE(table.field(1).asTaggedValue().kind(), TaggedValue::Kind::Null);
    // findField answers null for an unknown name, where fieldByName throws with the name in the
    // message.
    QVERIFY(!table.findField(QStringLiteral("NADA")));
    try {
        table.fieldByName(QStringLiteral("NADA"));
        QFAIL("unknown field found");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Campo 'NADA' não encontrado."));
    }
    // Positions run from 0 to 2 here, so 3 is the first one out of range.
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(3));
}

void tst_MemoryTable::locate()
{
    MemoryTable table;
    load(table, QStringLiteral("SELECT CODIGO_FAMILIA, DESCRICAO FROM NORTA_PCP.FAMILIA ORDER BY 1"));
    QVERIFY(table.locate(QStringLiteral("DESCRICAO"), QStringLiteral("DIANTEIRO")));
    QCOMPARE(table.recNo(), 2); // the first of two matching rows
    QVERIFY(table.locate(QStringLiteral("codigo_familia"), 13));
    QCOMPARE(table.recNo(), 4);
    // Without options the comparison respects case, so this finds nothing and the cursor keeps its
    // row.
    QVERIFY(!table.locate(QStringLiteral("DESCRICAO"), QStringLiteral("dianteiro")));
    QCOMPARE(table.recNo(), 4); // stays put
    QVERIFY(table.locate(QStringLiteral("DESCRICAO"), QStringLiteral("dianteiro"), MemoryTable::CaseInsensitive));
    // With PartialKey the text need only match the start: TRASEIRO finds "TRASEIRO SERROTE". The
    // hit is in row 1, above the cursor, so the search covers the whole table and not just the
    // rows that follow.
    QVERIFY(table.locate(QStringLiteral("DESCRICAO"), QStringLiteral("TRASEIRO"), MemoryTable::PartialKey));
    QCOMPARE(table.recNo(), 1);
    // A null value searches for the first null cell, here the family without a description.
    QVERIFY(table.locate(QStringLiteral("DESCRICAO"), QVariant()));
    QCOMPARE(table.recNo(), 3);
}

// Goes through four ways of changing a cell (posted, cancelled, posted by moving, set directly)
// and then opens the same statement again to show that the database kept its own values.
void tst_MemoryTable::localEditsAreNeverWrittenBack()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT 0 AS SEL, CODIGO_FAMILIA, DESCRICAO FROM NORTA_PCP.FAMILIA ORDER BY 2"));
    MemoryTable table;
    statement.open(table);
    QSignalSpy changed(&table, &MemoryTable::rowChanged);

    table.setRecNo(2);
    table.edit();
    table.fieldByName(QStringLiteral("SEL")).setValue(1);
    table.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("EDITADA"));
    QCOMPARE(table.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("EDITADA")); // the edit buffer
    table.post();
    // Two fields were set, but the signal comes once, at the post. Its argument is the row counted
    // from 0, so record 2 is reported as 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);

    table.setRecNo(3);
    table.edit();
    table.fieldByName(QStringLiteral("SEL")).setValue(1);
    // Drops the edit buffer, so the field shows the stored 0 again.
    table.cancel();
    QCOMPARE(table.fieldByName(QStringLiteral("SEL")).asInteger(), 0);

    table.setRecNo(4);
    table.edit();
    // A text is accepted for an integer field when it reads as a whole number; below the cell
    // holds the number 1.
    table.fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("1"));
    table.first(); // moving posts the pending edit
    QCOMPARE(table.value(3, 0), QVariant(qlonglong(1)));

    // Writes the cell by row and column, without the cursor and without edit().
    table.setValue(0, 0, 1); // a grid tick
    QVector<qint64> marks;
    for (table.first(); !table.eof(); table.next())
        marks << table.fieldByName(QStringLiteral("SEL")).asInteger();
    // Only the third row is unmarked, because its edit was cancelled; the others were set by post,
    // by direct write and by moving away.
    QCOMPARE(marks, (QVector<qint64>{1, 1, 0, 1}));
    QCOMPARE(table.value(1, 2), QVariant(QStringLiteral("EDITADA")));

    statement.open(table); // the database never saw the edits
    QCOMPARE(table.value(1, 2), QVariant(QStringLiteral("DIANTEIRO")));
    QCOMPARE(table.value(1, 0), QVariant(qlonglong(0)));
}

void tst_MemoryTable::editErrors()
{
    MemoryTable table;
    load(table, QStringLiteral("SELECT 1 AS N, '2025-03-05 00:00:00' AS D"));
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(0).setValue(2)); // not in edit state
    table.edit();
    // Refused values leave the row in the edit state: after these three failures the two accepted
    // changes can still be made and posted.
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(0).setValue(QStringLiteral("dois")));
    // The field is an integer, and 2.5 is refused instead of being rounded or cut.
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(0).setValue(2.5));
    // Texts for a date field must have the form the database uses; the Brazilian form with the day
    // first is not read. A QDate is taken and becomes midnight of that day.
    QVERIFY_THROWS_EXCEPTION(R13Error, table.field(1).setValue(QStringLiteral("05/03/2025")));
    table.field(1).setValue(QDate(2025, 3, 6));
    table.field(0).clear();
    table.post();
    QVERIFY(table.field(0).isNull());
    QCOMPARE(table.field(1).asDateTime(), QDateTime(QDate(2025, 3, 6), QTime(0, 0)));
    table.close();
    QVERIFY(!table.isActive());
    // Closing removes the fields as well as the rows, and moving the cursor then throws, unlike in
    // an open table without rows.
    QCOMPARE(table.fieldCount(), 0);
    QVERIFY_THROWS_EXCEPTION(R13Error, table.next());
}

// Reading a date-time keeps the last one built: rows read out of order, a null between equal days
// and an edited cell must still give each cell its own value.
void tst_MemoryTable::dateTimesInAnyOrder()
{
    MemoryTable table;
    // Rows 0 and 2 hold one value, rows 1 and 4 another, and row 3 is null.
    load(table, QStringLiteral("SELECT '2025-03-05 07:08:09' AS D UNION ALL SELECT '2025-03-06 00:00:00' "
                               "UNION ALL SELECT '2025-03-05 07:08:09' UNION ALL SELECT NULL "
                               "UNION ALL SELECT '2025-03-06 00:00:00'"));
    const QVariant first(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9)));
    const QVariant second(QDateTime(QDate(2025, 3, 6), QTime(0, 0)));
    // The order mixes repeats of the same value, changes of value and a null in between, so an
    // answer kept from the read before would be wrong at several steps.
    const QVector<std::pair<int, QVariant>> reads{{0, first},  {2, first}, {1, second}, {3, QVariant()},
                                                  {4, second}, {0, first}, {4, second}};
    for (const auto &[row, expected] : reads)
        QCOMPARE(table.value(row, 0), expected);

    table.edit(); // the cursor is on the first row
    table.field(0).setValue(QDate(2025, 3, 7));
    table.post();
    QCOMPARE(table.value(0, 0), QVariant(QDateTime(QDate(2025, 3, 7), QTime(0, 0))));
    // Row 2 had the same value as row 0 before the edit and must still have it; changing one cell
    // may not change another that looked the same.
    QCOMPARE(table.value(2, 0), first);
    QCOMPARE(table.field(0).asDateTime(), QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
}

void tst_MemoryTable::providerFlagsAndDisplayFormat()
{
    MemoryTable table;
    load(table, QStringLiteral("SELECT 1234.5 AS PESO, -0.25 AS NEG, 7 AS ID"));
    MemoryField &peso = table.fieldByName(QStringLiteral("PESO"));
    QCOMPARE(peso.providerFlags(), MemoryField::ProviderFlags(MemoryField::pfInUpdate | MemoryField::pfInWhere));
    // Setting the flags replaces the whole set and does not add to it: pfInUpdate, present by
    // default, is gone afterwards.
    table.fieldByName(QStringLiteral("ID")).setProviderFlags(MemoryField::pfInWhere | MemoryField::pfInKey);
    QVERIFY(table.fieldByName(QStringLiteral("ID")).providerFlags().testFlag(MemoryField::pfInKey));
    QVERIFY(!table.fieldByName(QStringLiteral("ID")).providerFlags().testFlag(MemoryField::pfInUpdate));
    peso.setRequired(true);
    QVERIFY(peso.required());

    // Without a display format the text is the plain number with a decimal comma; the format adds
    // the grouping and the three decimals.
    QCOMPARE(peso.displayText(), QStringLiteral("1234,5"));
    peso.setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    table.fieldByName(QStringLiteral("NEG")).setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    QCOMPARE(peso.displayText(), QStringLiteral("1.234,500"));
    QCOMPARE(table.displayText(0, 1), QStringLiteral("-0,250"));
}

void tst_MemoryTable::openThroughProvider()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT DESCRICAO FROM NORTA_PCP.FAMILIA WHERE CODIGO_FAMILIA = :C"));
    MemoryTable table;
    // A table without a provider has nothing to run, so open() throws.
    QVERIFY_THROWS_EXCEPTION(R13Error, table.open());
    table.setProvider(&statement);
    statement.setParam(QStringLiteral("C"), qint32(11));
    table.open();
    QCOMPARE(table.field(0).asString(), QStringLiteral("DIANTEIRO"));
    // The provider's parameter is changed while the table is open; closing and opening runs the
    // statement again with the new value, from family 11 to family 10.
    statement.setParam(QStringLiteral("C"), qint32(10));
    table.close();
    table.open();
    QCOMPARE(table.field(0).asString(), QStringLiteral("TRASEIRO SERROTE"));
}

void tst_MemoryTable::modelShowsAndTicks()
{
    MemoryTable table;
    // The model is attached while the table is still closed, and the check field is given by name.
    // It can only be tied to a column once the table opens, which is checked below as column 0,
    // again without regard to case.
    MemoryTableModel model(&table);
    model.setCheckField(QStringLiteral("sel"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    load(table,
         QStringLiteral("SELECT 0 AS SEL, CODIGO_FAMILIA AS \"Código\", RENDIMENTO FROM NORTA_PCP.FAMILIA ORDER BY 2"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.checkColumn(), 0);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    // The check column has an empty header, so that the field name SEL doesn't show above the
    // ticks.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("52,5"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString());

    const QModelIndex tick = model.index(1, 0);
    QVERIFY(model.flags(tick).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(!model.flags(model.index(1, 1)).testFlag(Qt::ItemIsEditable));
    QCOMPARE(model.data(tick, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A tick goes straight into the table as the number 1 and is announced once; no edit() or
    // post() is needed around it.
    QVERIFY(model.setData(tick, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.data(tick, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(table.value(1, 0), QVariant(qlonglong(1)));
    QVERIFY(!model.setData(model.index(1, 1), 5, Qt::EditRole)); // data columns are read-only

    // A mark set through the cursor reaches the grid.
    table.setRecNo(3);
    table.edit();
    table.fieldByName(QStringLiteral("SEL")).setValue(1);
    table.post();
    // The second signal comes from post(); setting the field while editing did not yet announce
    // anything.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// A result with what a loader must keep apart: a column empty in its first rows, texts repeated and
// new, whole and decimal numbers, dates as text, numbers into a text column.
static const QString mixedRows =
    QStringLiteral("SELECT * FROM (SELECT NULL AS A, 'x' AS T, 1 AS N, 1.5 AS F, '2025-06-01 10:00:00' AS D, 7 AS S"
                   " UNION ALL SELECT NULL, 'y', 2, 2, '2025-06-01', 'sete'"
                   " UNION ALL SELECT 3, 'x', 3, -0.25, '2025-06-02 23:59:59', 8.5"
                   " UNION ALL SELECT 4, 'x', NULL, NULL, NULL, NULL"
                   " UNION ALL SELECT 5, 'z', 5, 1e10, '2025-12-31 00:00:00', 'x') ORDER BY N NULLS LAST");

// Sets a type for all six columns, as reading in batches demands. Column A starts with two nulls,
// so its type could not be known from the first rows; S mixes numbers and texts and is read as
// text.
static void forceMixedTypes(MemoryTable &table)
{
    table.setFieldType(QStringLiteral("A"), FieldType::Integer);
    table.setFieldType(QStringLiteral("T"), FieldType::Text);
    table.setFieldType(QStringLiteral("N"), FieldType::Integer);
    table.setFieldType(QStringLiteral("F"), FieldType::Float);
    table.setFieldType(QStringLiteral("D"), FieldType::DateTime);
    table.setFieldType(QStringLiteral("S"), FieldType::Text);
}

void tst_MemoryTable::rowsReadInBatches_data()
{
    QTest::addColumn<int>("batch");
    // The result has five rows: a batch of 1 takes five fetches, a batch of 2 gives 2, 2 and 1
    // rows, and 100 takes the whole in one.
    QTest::newRow("one row at a time") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("all at once") << 100;
}

// Rows read a batch at a time make the table that reading the whole result makes, and each batch
// is there to read before the next one is fetched.
void tst_MemoryTable::rowsReadInBatches()
{
    QFETCH(int, batch);
    // The same query read in one go, with the same forced types, serves as the reference for each
    // batch size.
    MemoryTable whole;
    forceMixedTypes(whole);
    load(whole, mixedRows);

    SqlStatement statement(*m_connection);
    statement.setSql(mixedRows);
    MemoryTable table;
    forceMixedTypes(table);
    RowFetch fetch(statement, table);
    QVERIFY(!table.isActive()); // the statement runs at the first fetch
    int calls = 0;
    while (fetch.fetchMore(batch)) {
        ++calls;
        // The count grows by one batch per call and stops at the size of the result: with batches
        // of two it is 2, 4 and then 5. The row just added is compared at once, before the next
        // fetch.
        QCOMPARE(table.recordCount(), std::min(calls * batch, whole.recordCount()));
        QCOMPARE(table.value(table.recordCount() - 1, 1), whole.value(table.recordCount() - 1, 1));
    }
    QVERIFY(fetch.atEnd());
    QVERIFY(fetch.isComplete());
    // Asking again after the end is allowed and just answers false.
    QVERIFY(!fetch.fetchMore(batch));
    QCOMPARE(table.fieldNames(), whole.fieldNames());
    QCOMPARE(table.recordCount(), whole.recordCount());
    for (int column = 0; column < whole.fieldCount(); ++column) {
        QCOMPARE(table.field(column).dataType(), whole.field(column).dataType());
        for (int row = 0; row < whole.recordCount(); ++row) {
            QCOMPARE(table.isNull(row, column), whole.isNull(row, column));
            QCOMPARE(table.value(row, column), whole.value(row, column));
            QCOMPARE(table.displayText(row, column), whole.displayText(row, column));
        }
    }
    QCOMPARE(table.value(1, 5), QVariant(QStringLiteral("sete")));
    // The number 7 lands in a text column and must become the text "7".
    QCOMPARE(table.value(0, 5), QVariant(QStringLiteral("7")));
    // The cursor works on the rows as on any table.
    table.last();
    // The sort puts the row with the null N last, and its T is 'x'; the last row written in the
    // query, with 'z', comes fourth.
    QCOMPARE(table.fieldByName(QStringLiteral("T")).asString(), QStringLiteral("x"));
}

void tst_MemoryTable::batchReadingNeedsEveryType()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT 1 AS A, 2 AS B"));
    MemoryTable table;
    // Column B is left without a type on purpose. Types are normally judged from all values, which
    // a batch doesn't have, so the fetch has to refuse and name the column.
    table.setFieldType(QStringLiteral("A"), FieldType::Integer);
    RowFetch fetch(statement, table);
    try {
        fetch.fetchMore(10);
        QFAIL("a column without a set type was read in batches");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("O campo B não tem tipo definido para a leitura em partes."));
    }
    // The refusal ends the fetch, and the table was not opened with part of its columns.
    QVERIFY(fetch.atEnd());
    QVERIFY(!table.isActive());
}

// A statement that fails after its first rows: the rows read stay, the failure reaches the reader
// and nothing more is read.
void tst_MemoryTable::failureHalfWayEndsTheFetch()
{
    SqlStatement statement(*m_connection);
    // The rows are made one after another, and the one with N = 30 raises an error, so 29 good
    // rows come first.
    statement.setSql(QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 50)"
                                    " SELECT N, CASE WHEN N < 30 THEN N ELSE RAISE_ERROR('disco com defeito') END AS V"
                                    " FROM R"));
    MemoryTable table;
    table.setFieldType(QStringLiteral("N"), FieldType::Integer);
    table.setFieldType(QStringLiteral("V"), FieldType::Integer);
    RowFetch fetch(statement, table);
    QVERIFY(fetch.fetchMore(10));
    QCOMPARE(table.recordCount(), 10);
    try {
        // The second batch brings the table to 20 rows. The third reads nine more before the
        // failing row; these stay in the table, which makes 29.
        while (fetch.fetchMore(10)) {}
        QFAIL("the failing row was read as a good one");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("disco com defeito")), qPrintable(error.message()));
    }
    QCOMPARE(table.recordCount(), 29);
    // Being at the end says only that nothing more will come. Whether the result is whole has to
    // be asked with isComplete().
    QVERIFY(fetch.atEnd());
    QVERIFY(!fetch.isComplete()); // a part of the result never passes for the whole of it
    QVERIFY(!fetch.fetchMore(10));
}

// A long statement calls the connection's progress handler while it runs; a handler that answers
// false stops it with StatementInterrupted, and the connection serves the next statement.
void tst_MemoryTable::progressHandlerInterrupts()
{
    // Counts through a million recursion steps to give a single row, so the handler is called
    // while the statement is still at work and not between rows.
    const QString longCount =
        QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 1000000)"
                       " SELECT COUNT(*) AS C FROM R");
    MemoryTable table;
    int calls = 0;
    // Answers true twice and false the third time. The count must then be exactly 3: after the
    // refusal the handler isn't asked again.
    m_connection->setProgressHandler([&calls] { return ++calls < 3; });
    QVERIFY_THROWS_EXCEPTION(StatementInterrupted, load(table, longCount));
    QCOMPARE(calls, 3);
    QVERIFY(!m_connection->takeInterruption()); // told once, with the exception

    calls = 0;
    QString refusal;
    // Runs while the statement is paused, which is when requireNoStatementPaused must throw. The
    // exception is caught inside the handler and only its text is kept, so the statement can go on
    // to its end.
    m_connection->setProgressHandler([&] {
        ++calls;
        try {
            DatabaseConnection::requireNoStatementPaused(); // what an export asks first
        } catch (const R13Error &error) {
            refusal = error.message();
        }
        return true;
    });
    load(table, longCount);
    QCOMPARE(refusal, QStringLiteral("O módulo de relatórios está lendo os dados de um relatório; tente de novo "
                                     "quando a leitura terminar."));
    DatabaseConnection::requireNoStatementPaused(); // and nothing is refused once it has returned
    QCOMPARE(table.value(0, 0), QVariant(qlonglong(1000000)));
    QVERIFY(calls > 0);
    QVERIFY(!DatabaseConnection::insideProgressHandler());

    calls = 0;
    // An empty function takes the handler off. This must happen before the test returns, as the
    // handler refers to local variables and the connection lives on.
    m_connection->setProgressHandler({});
    load(table, longCount);
    QCOMPARE(calls, 0);
}

// The rows after the first are read from the embedded database's statement itself: every value
// of every row, of every kind, is what Qt's driver gives for it; texts that repeat and texts that
// are nearly all distinct alike.
void tst_MemoryTable::everyRowReadAsTheDriverReadsIt()
{
    // Enough rows for the values to repeat many times in one text column and to be all different
    // in another.
    const int rows = 3000;
    // TEXT_V runs through null, accented text, empty text and short repeated texts.
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so a detour through one would show.
    // In DISTINCT_V, 7919 shares no factor with 86400, so no text repeats within 3000 rows.
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < %1)"
            " SELECT N, N * 1.5 AS REAL_V, CASE N % 4 WHEN 0 THEN NULL WHEN 1 THEN 'ação' WHEN 2 THEN '' ELSE"
            " 'Ç' || (N % 7) END AS TEXT_V, CASE WHEN N % 5 = 0 THEN X'00FF' || N END AS BLOB_V,"
            " CASE WHEN N % 2 = 0 THEN 9007199254740993 ELSE 'texto ' || N END AS MIXED_V,"
            " 'hora ' || (N * 7919 % 86400) AS DISTINCT_V FROM R")
            .arg(rows);
    MemoryTable table;
    load(table, sql);
    // Runs the same query again through Qt's own driver on the same database connection, as the
    // reference to compare with row by row.
    QSqlQuery query(m_connection->sqlDatabase());
    QVERIFY(query.exec(sql));
    int row = 0;
    for (; query.next(); ++row) {
        QVERIFY(row < table.recordCount());
        for (int column = 0; column < 6; ++column) {
            const QVariant driver = query.value(column);
            const QVariant read = table.value(row, column);
            // Nulls are compared apart from the values, because a null and an empty text both turn
            // into an empty string.
            QVERIFY2(driver.isNull() == read.isNull(),
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
            if (!driver.isNull())
                QCOMPARE(read.toString(), driver.toString());
        }
    }
    // The check in the loop catches a table with too few rows, this one a table with too many.
    QCOMPARE(table.recordCount(), row);
    QCOMPARE(row, rows);
}

// A statement that fails after its first rows, or is interrupted while its rows come, leaves no
// table behind, and the connection serves the next statement.
void tst_MemoryTable::failureAfterTheFirstRowFailsTheLoad()
{
    MemoryTable table;
    try {
        load(table, QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 50)"
                                   " SELECT N, CASE WHEN N < 30 THEN N ELSE RAISE_ERROR('disco com defeito') END AS V"
                                   " FROM R"));
        QFAIL("the failing row was read as a good one");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("disco com defeito")), qPrintable(error.message()));
    }
    // Unlike a batch fetch, which keeps the 29 rows already read, a full load that fails leaves
    // the table closed.
    QVERIFY(!table.isActive());

    // The rows come as the recursion makes them, the first at once: the handler is first asked
    // while later rows are read.
    int calls = 0;
    // Answers true once and false at the second call. The query could make a hundred million rows,
    // so the test ends soon only if the refusal stops the reading.
    m_connection->setProgressHandler([&calls] { return ++calls < 2; });
    QVERIFY_THROWS_EXCEPTION(
        StatementInterrupted,
        load(table, QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 100000000)"
                                   " SELECT N FROM R")));
    // Taken off at once, so that the small statement below runs without it and nothing keeps a
    // reference to the local counter.
    m_connection->setProgressHandler({});
    QCOMPARE(calls, 2);
    QVERIFY(!table.isActive());
    load(table, QStringLiteral("SELECT 7 AS N"));
    QCOMPARE(table.value(0, 0), QVariant(qlonglong(7)));
}

QTEST_GUILESS_MAIN(tst_MemoryTable)
#include "tst_memorytable.moc"
