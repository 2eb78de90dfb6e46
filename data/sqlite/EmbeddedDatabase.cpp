/*
 * Makes a SQLite connection answer queries written for an Oracle plant database.
 * setUpEmbeddedDatabase() adds functions such as NVL and DECODE, attaches the plant file read-only
 * under five schema names, checks the required tables, and creates a writable in-memory schema
 * NORTA for the session before the login is checked. The steps share the connection as their
 * state, and a failure leaves by an exception. Direct SQLite calls go through handleOf(), which
 * borrows the handle Qt's driver owns.
 */
#include "data/sqlite/EmbeddedDatabase_p.h"

#include "data/R13Error.h"
#include "data/sqlite/EmbeddedPlantObjects.h"
#include "data/sqlite/SqliteDialect.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

const char *const plantSchemas[5] = {"NORTA_FIS", "NORTA_PCP", "NORTA_PEC", "NORTA_MAT", "NORTA_VEN"};

namespace {

[[noreturn]] void throwSqliteError(const QSqlError &error)
{
    throw DatabaseError(SqliteDialect::instance().errorMessage(error));
}

void run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throwSqliteError(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwSqliteError(query.lastError());
}

bool isNumeric(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Oracle's DECODE equality: NULL matches NULL; the value is compared in the type of the search value.
bool decodeMatches(sqlite3_value *value, sqlite3_value *search)
{
    const int valueType = sqlite3_value_type(value);
    const int searchType = sqlite3_value_type(search);
    if (valueType == SQLITE_NULL || searchType == SQLITE_NULL)
        return valueType == searchType;
    if (isNumeric(search)) {
        // A text value is turned into a number where it reads as one: '10' matches the search
        // value 10, while 'abc' stays text and does not match.
        if (!isNumeric(value)) {
            const int converted = sqlite3_value_numeric_type(value);
            if (converted != SQLITE_INTEGER && converted != SQLITE_FLOAT)
                return false;
        }
        // Two integers are compared as 64-bit numbers because doubles stop being exact for whole
        // numbers above 2^53: 9007199254740993 would equal 9007199254740992.
        if (sqlite3_value_type(value) == SQLITE_INTEGER && searchType == SQLITE_INTEGER)
            return sqlite3_value_int64(value) == sqlite3_value_int64(search);
        return sqlite3_value_double(value) == sqlite3_value_double(search);
    }
    // Text (or blob) search value: byte for byte.
    const bool blob = searchType == SQLITE_BLOB;
    const void *searchData = blob ? sqlite3_value_blob(search) : sqlite3_value_text(search);
    // The length is asked for after the text or blob, since that call may convert the value and
    // change its size.
    const int searchBytes = sqlite3_value_bytes(search);
    const void *valueData = blob ? sqlite3_value_blob(value) : sqlite3_value_text(value);
    const int valueBytes = sqlite3_value_bytes(value);
    // Two empty values match without memcmp, as SQLite gives a null pointer for an empty blob.
    return valueBytes == searchBytes &&
           (valueBytes == 0 || std::memcmp(valueData, searchData, size_t(valueBytes)) == 0);
}

void nvlFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_value(context, sqlite3_value_type(argv[0]) != SQLITE_NULL ? argv[0] : argv[1]);
}

// DECODE(expr, search1, result1 [, search2, result2 ...] [, default])
void decodeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        sqlite3_result_error(context, "DECODE precisa de pelo menos três argumentos", -1);
        return;
    }
    // For DECODE(x, 1, 'a', 2, 'b', 'c') argc is 6 and i takes 1 and 3; with no match it ends at
    // 5, the default. Without 'c' argc is 5, so i is past the last argument and the answer is
    // NULL.
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(context, argv[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(context, argv[i]);
    else
        sqlite3_result_null(context);
}

// RAISE_ERROR(message): fails the statement with the message, as a server error would.
void raiseErrorFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const char *message = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_error(context, message ? message : "erro", -1);
}

sqlite3 *handleOf(QSqlDatabase &db)
{
    // Qt hands the native handle out as a QVariant holding a sqlite3 pointer; the type name is
    // checked before the cast because another driver's handle would be misread.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw R13Error(QStringLiteral("O driver SQLite do Qt não expõe a conexão nativa."));
    sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
    if (!native)
        throw R13Error(QStringLiteral("A conexão SQLite não está aberta."));
    return native;
}

[[noreturn]] void throwOpeningError(const QSqlQuery &query, const QString &plantPath)
{
    if (query.lastError().nativeErrorCode() == QString::number(SQLITE_NOTADB))
        throw R13Error(QStringLiteral("O arquivo %1 não é um banco de dados SQLite.").arg(plantPath));
    throwSqliteError(query.lastError());
}

void attachPlant(QSqlDatabase &db, const QString &plantPath)
{
    // Percent-encoding keeps a ? or # in the path from ending it: /dados/a?b.db becomes
    // file:/dados/a%3Fb.db?mode=ro. With mode=ro a missing file is an error and is not created.
    const QString absolute = QFileInfo(plantPath).absoluteFilePath();
    const QString uri = QStringLiteral("file:") +
                        QString::fromLatin1(QUrl::toPercentEncoding(absolute, QByteArrayLiteral("/"))) +
                        QStringLiteral("?mode=ro");
    for (const char *schema : plantSchemas) {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)));
        attach.addBindValue(uri);
        if (!attach.exec())
            throwOpeningError(attach, plantPath);
    }
    // SQLite reads the file lazily: the first read tells whether it is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM NORTA_FIS.sqlite_master")))
        throwOpeningError(probe, plantPath);
}

void checkRequiredTables(QSqlDatabase &db, const QString &plantPath, const QStringList &tables)
{
    for (const QString &qualified : tables) {
        // norta_fis.ordem gives the schema NORTA_FIS and the table ordem; a name without a dot has
        // an empty table and is refused.
        const QString schema = qualified.section(QLatin1Char('.'), 0, 0).toUpper();
        const QString table = qualified.section(QLatin1Char('.'), 1);
        bool known = false;
        for (const char *plantSchema : plantSchemas)
            known = known || schema == QLatin1String(plantSchema);
        if (!known || table.isEmpty())
            throw R13Error(QStringLiteral("Tabela da planta mal indicada: %1").arg(qualified));
        // The schema goes into the SQL as an identifier, which cannot be bound, so this must come
        // after the check against plantSchemas; the table name is bound.
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table', 'view') "
                                     "AND upper(name) = upper(?)")
                          .arg(schema));
        query.addBindValue(table);
        if (!query.exec())
            throwSqliteError(query.lastError());
        if (!query.next())
            throw R13Error(QStringLiteral("O banco de dados da planta %1 não contém a tabela %2.")
                               .arg(plantPath, qualified.toUpper()));
    }
}

void createSessionSchema(QSqlDatabase &db, const QString &user)
{
    if (user.isEmpty())
        throw R13Error(QStringLiteral("O texto de conexão não informa o usuário do banco de dados. Acrescente a "
                                      "linha USER NAME=USUÁRIO."));
    // The in-memory database lives as long as the connection and gives a place to write beside the
    // read-only plant schemas.
    run(db, QStringLiteral("ATTACH DATABASE ':memory:' AS NORTA"));
    run(db, QStringLiteral("CREATE TABLE NORTA.CLAUSULA_IN (CHAVE INTEGER NOT NULL, NUMERO NUMERIC, "
                           "DATA TEXT, CARACTER TEXT)"));
    run(db, QStringLiteral("CREATE INDEX NORTA.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, NUMERO)"));
    run(db, QStringLiteral("CREATE TABLE NORTA.SESSAO (EMPRESA NUMERIC, USUARIO TEXT NOT NULL, "
                           "NLS_DATE_FORMAT TEXT, NLS_NUMERIC_CHARACTERS TEXT)"));
    // Oracle reports an unquoted user name in upper case; the session does the same.
    run(db, QStringLiteral("INSERT INTO NORTA.SESSAO (EMPRESA, USUARIO) VALUES (0, ?)"), {user.toUpper()});
}

} // namespace

void registerOracleFunctions(QSqlDatabase &db)
{
    sqlite3 *native = handleOf(db);
    // The deterministic flag lets SQLite reuse a result for equal arguments; RAISE_ERROR, which is
    // called for its effect, is registered without it.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(native, "NVL", 2, flags, nullptr, nvlFunction, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(native, "DECODE", -1, flags, nullptr, decodeFunction, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(native, "RAISE_ERROR", 1, SQLITE_UTF8, nullptr, raiseErrorFunction, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(native)));
}

// Meant for a fresh connection: a second call would find the schema names already in use and
// throw.
void setUpEmbeddedDatabase(QSqlDatabase &db, const QString &plantPath, const QString &user, const QString &password)
{
    const EmbeddedPlantObjects &plant = SqliteDialect::plantObjects();
    // SQLite's LIKE ignores the case of ASCII letters by default, and Oracle's does not.
    run(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
    registerOracleFunctions(db);
    attachPlant(db, plantPath);
    checkRequiredTables(db, plantPath, plant.requiredTables());
    plant.registerFunctions(handleOf(db));
    createSessionSchema(db, user);
    plant.checkLogin(db, user, password);
}

// A callback that returns nonzero interrupts the running statement. A null callback gives 0 steps,
// which removes the handler. SQLite keeps one handler per connection, so a new one replaces the
// old, and context must stay valid until then.
void setEmbeddedProgressHandler(QSqlDatabase &db, int (*callback)(void *), void *context)
{
    // A few hundred steps take microseconds: the callback itself decides how often it acts.
    sqlite3_progress_handler(handleOf(db), callback ? 500 : 0, callback, context);
}
