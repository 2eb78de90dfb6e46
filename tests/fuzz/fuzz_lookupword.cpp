// Lookup words: the WHERE line built from any word, operator and case option is one statement the
// database accepts, the word a literal in it. Run against a table holding the word itself, each
// operator that a value satisfies against itself ("=", "<=", ">=", and the LIKE patterns) finds
// that one row, and no word reaches beyond its literal.
#include "tests/fuzz/FuzzSupport.h"

#include "data/sqlite/SqliteDialect.h"
#include "lookup/LookupSql.h"

#include <sqlite3.h>

namespace {

sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *opened = nullptr;
        sqlite3_open(":memory:", &opened);
        sqlite3_exec(opened, "CREATE TABLE T (NOME TEXT)", nullptr, nullptr, nullptr);
        return opened;
    }();
    return db;
}

// The rows the statement finds, or -1 when the database refuses it or it is more than one statement.
int rowsFound(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(database(), utf8.constData(), int(utf8.size()), &statement, &tail) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return -1;
    }
    const bool single = QByteArray(tail).trimmed().isEmpty();
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return single ? rows : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QStringList operators = LookupSql::operators();
    const QString &operador = operators.at(data[0] % operators.size());
    const auto option = CaseOption(data[1] % 3);
    const QString word = FuzzSupport::text(data + 2, size - 2);
    const QString line =
        LookupSql::whereLine(option, QStringLiteral("NOME"), operador, word, SqliteDialect::instance());

    // A NUL ends the statement's text for the database: such words are left to the refusal of NULs.
    if (word.contains(QChar(0)) || !word.isValidUtf16())
        return 0;
    // The row holds the word as the search compares it: blanks stripped, in the option's case.
    const QString stored = LookupSql::stripped(word);
    sqlite3_exec(database(), "DELETE FROM T", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(database(), "INSERT INTO T VALUES (?)", -1, &insert, nullptr);
    const QByteArray storedUtf8 = stored.toUtf8();
    sqlite3_bind_text(insert, 1, storedUtf8.constData(), int(storedUtf8.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);

    const int rows = rowsFound(QStringLiteral("SELECT * FROM T ") + line);
    FUZZ_CHECK(rows == 0 || rows == 1, line);
    const bool matchesItself =
        operador != QLatin1String("<") && operador != QLatin1String(">") && operador != QLatin1String("<>");
    FUZZ_CHECK(!matchesItself || rows == 1, line);
    FUZZ_CHECK(matchesItself || rows == 0, line);
    return 0;
}
