// The update flags that the base form sets on the fields of an in-memory table.

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/sqlite/SqliteDialect.h"
#include "forms/C_Global_Form7.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using Flags = MemoryField::ProviderFlags;

namespace {

// Flags written as letters: U pfInUpdate, W pfInWhere, K pfInKey, H pfHidden.
QString letters(Flags flags)
{
    // The letters are added in the fixed order U, W, K, H however the flags were combined, so
    // comparing two texts compares two sets of flags. No flags at all gives an empty text.
    QString text;
    if (flags & MemoryField::pfInUpdate)
        text += QLatin1Char('U');
    if (flags & MemoryField::pfInWhere)
        text += QLatin1Char('W');
    if (flags & MemoryField::pfInKey)
        text += QLatin1Char('K');
    if (flags & MemoryField::pfHidden)
        text += QLatin1Char('H');
    return text;
}

} // namespace

// One connection serves all the tests, while init() opens the table afresh before each data row,
// so flags changed by one row do not reach the next.
class tst_FieldFlags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void setFlagKey_data();
    void setFlagKey();
    void setFlagField_data();
    void setFlagField();
    void setFlagFieldStopsAtAnUnknownName();

private:
    QStringList flagsOfEveryField() const;

    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    std::unique_ptr<DatabaseConnection> m_connection;
    MemoryTable m_table;
};

void tst_FieldFlags::initTestCase()
{
    // The dialect is given the address of a member, so cleanupTestCase() takes it back before this
    // object is destroyed.
    SqliteDialect::setPlantObjects(&m_plant);
    m_connection = PlantFixture::openConnection(QStringLiteral("flags"), m_dir.path());
}

void tst_FieldFlags::cleanupTestCase()
{
    // Undone in the reverse order of the setup: the table is closed while its connection still
    // exists, and the plant objects are withdrawn last.
    m_table.close();
    m_connection.reset();
    SqliteDialect::setPlantObjects(nullptr);
}

// Fields ID (UW, as opened), SEQ (K), NOME (UW, required) and Valor (UWH).
void tst_FieldFlags::init()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT 1 AS ID, 2 AS SEQ, 'x' AS NOME, 3.5 AS Valor"));
    statement.open(m_table);
    m_table.fieldByName(QStringLiteral("SEQ")).setProviderFlags(MemoryField::pfInKey);
    m_table.fieldByName(QStringLiteral("NOME")).setRequired(true);
    m_table.fieldByName(QStringLiteral("Valor"))
        .setProviderFlags(MemoryField::pfInUpdate | MemoryField::pfInWhere | MemoryField::pfHidden);
    // A failed check here makes QtTest skip the test function for that row, so the expected flags
    // below can count on this starting state.
    QCOMPARE(flagsOfEveryField(), QStringList({"UW", "K", "UW", "UWH"}));
}

QStringList tst_FieldFlags::flagsOfEveryField() const
{
    QStringList all;
    for (int i = 0; i < m_table.fieldCount(); ++i)
        all << letters(m_table.field(i).providerFlags());
    return all;
}

void tst_FieldFlags::setFlagKey_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("flags"); // ID, SEQ, NOME, Valor
    // ID goes from UW to UWK. Valor goes from UWH to UWK: a key's flags are replaced, not added
    // to, so H is lost. SEQ has no W to lose and keeps K.
    QTest::newRow("two keys get every flag; the others lose only W")
        << QStringList{"ID", "Valor"} << QStringList{"UWK", "K", "U", "UWK"};
    // "id" and "VALOR" match no field exactly, so ID and Valor only lose W; SEQ matches and goes
    // from K to UWK.
    QTest::newRow("a name in another case is no key")
        << QStringList{"id", "VALOR", "SEQ"} << QStringList{"U", "UWK", "U", "UH"};
    QTest::newRow("unknown names are ignored") << QStringList{"CODIGO"} << QStringList{"U", "K", "U", "UH"};
    QTest::newRow("no keys") << QStringList{} << QStringList{"U", "K", "U", "UH"};
}

void tst_FieldFlags::setFlagKey()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, flags);
    TCF_Global_Form7::SetFlagKey(m_table, keys);
    QCOMPARE(flagsOfEveryField(), flags);
    QVERIFY(m_table.fieldByName(QStringLiteral("NOME")).required()); // the required mark is left alone
}

void tst_FieldFlags::setFlagField_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("newFlags");
    QTest::addColumn<QStringList>("flags"); // ID, SEQ, NOME, Valor
    // The given set replaces the old one: SEQ drops its K and NOME its U, and both end with W
    // alone.
    QTest::newRow("exactly the given flags")
        << QStringList{"NOME", "SEQ"} << int(MemoryField::pfInWhere) << QStringList{"UW", "W", "W", "UWH"};
    QTest::newRow("no flags at all") << QStringList{"Valor"} << 0 << QStringList{"UW", "K", "UW", ""};
    QTest::newRow("names found as the table finds them, without regard to case")
        << QStringList{"nome"} << int(MemoryField::pfInUpdate | MemoryField::pfInKey)
        << QStringList{"UW", "K", "UK", "UWH"};
}

void tst_FieldFlags::setFlagField()
{
    QFETCH(QStringList, fields);
    QFETCH(int, newFlags);
    QFETCH(QStringList, flags);
    TCF_Global_Form7::SetFlagField(m_table, fields, Flags(newFlags));
    QCOMPARE(flagsOfEveryField(), flags);
    // SetFlagField() also clears the required mark of the fields it names. init() marks NOME as
    // required, so the mark must survive only in the rows that do not name NOME, in whatever case.
    QCOMPARE(m_table.fieldByName(QStringLiteral("NOME")).required(),
             !fields.contains(QStringLiteral("NOME"), Qt::CaseInsensitive));
}

void tst_FieldFlags::setFlagFieldStopsAtAnUnknownName()
{
    try {
        TCF_Global_Form7::SetFlagField(m_table, {"NOME", "CODIGO", "Valor"}, MemoryField::pfInKey);
        QFAIL("an unknown field name must fail");
    } catch (const R13Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("CODIGO")), qPrintable(error.message()));
    }
    // The field named before the unknown one keeps its new flags, the one after is untouched.
    QCOMPARE(flagsOfEveryField(), QStringList({"UW", "K", "K", "UWH"}));
    // The required mark had already been cleared along with the flags when the exception came.
    QVERIFY(!m_table.fieldByName(QStringLiteral("NOME")).required());
}

QTEST_MAIN(tst_FieldFlags)
#include "tst_fieldflags.moc"
