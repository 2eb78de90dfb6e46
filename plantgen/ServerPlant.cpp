/*
 * Loads an embedded plant file into a PostgreSQL database, replacing a plant already there when
 * overwrite is set. One libpq connection writes to the server while a read-only SQLite connection
 * supplies the rows, which travel as COPY text. Table and index definitions come from PlantSchema
 * and are rewritten for the server's types and schemas. The database itself is created first,
 * outside any transaction; schemas, tables, rows, indexes and the login follow between BEGIN and
 * COMMIT, so a failure while copying leaves the earlier plant as it was.
 */
#include "plantgen/ServerPlant.h"

#include "data/R13Error.h"
#include "data/postgres/ServerAddress.h"
#include "plantdb/DatabaseUsers.h"
#include "plantgen/PlantSchema.h"
#include "plantgen/ServerPlantObjects_p.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Lower case, to agree with the names qualifiedNames builds. The load drops the schemas of both
// lists together.
const char *const plantSchemas[] = {"norta_fis", "norta_pcp", "norta_pec", "norta_mat", "norta_ven"};
// Schemas the plant's objects add: the session objects and the Oracle functions written by hand.
const char *const objectSchemas[] = {"norta", "norta_oracle"};

// One libpq connection as the administrator; the password is libpq's to find (PGPASSWORD).
class AdminConnection
{
public:
    AdminConnection(const ServerAddress &address, const QString &database)
    {
        // Named variables, because the values array below holds bare pointers into these buffers
        // and they must last until the connect call returns.
        const QByteArray host = address.host.toUtf8(), port = QByteArray::number(address.port), db = database.toUtf8(),
                         user = address.user.toUtf8();
        // Two parallel arrays, ended by a null key. A null value counts as not given, so an empty
        // user leaves libpq to choose its default; the timeout is in seconds.
        const char *keys[] = {"host", "port", "dbname", "user", "connect_timeout", "application_name", nullptr};
        const char *values[] = {
            host.constData(), port.constData(), db.constData(), user.isEmpty() ? nullptr : user.constData(), "5",
            "r13 plantdb",    nullptr};
        // The final 0 turns off expansion of dbname, so a database name that looks like a
        // connection string is still taken as a name.
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            // The message is copied first because its text belongs to the connection. PQfinish is
            // called here since a constructor that throws gets no destructor call.
            const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            PQfinish(m_conn);
            throw R13Error(QStringLiteral("Não foi possível conectar ao servidor %1 como administrador: %2")
                               .arg(address.displayName(), message));
        }
        // Text is passed as UTF-8 and read back as UTF-8 throughout the class, whatever encoding
        // the database has.
        PQsetClientEncoding(m_conn, "UTF8");
        // The server's notices ("schema ... does not exist, skipping") are no news to the user.
        PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
    }
    ~AdminConnection() { PQfinish(m_conn); }
    // A copy would make two destructors finish the same connection.
    AdminConnection(const AdminConnection &) = delete;
    AdminConnection &operator=(const AdminConnection &) = delete;

    // Runs a statement whose values are bound parameters; returns the rows' first column.
    QStringList run(const QString &sql, const QList<QByteArray> &values = {})
    {
        // These pointers borrow from values. With no lengths or formats given, libpq reads each
        // one as zero-terminated text, so binary data does not fit here. An empty value is sent as
        // an empty string, not as NULL.
        std::vector<const char *> params;
        for (const QByteArray &value : values)
            params.push_back(value.constData());
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexecParams(m_conn, sql.toUtf8().constData(),
                                                                          int(params.size()), nullptr, params.data(),
                                                                          nullptr, nullptr, 0),
                                                             &PQclear);
        // A command that returns no rows is a success too and gives an empty list, which callers
        // use as their test for "not found".
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DatabaseError(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed());
        QStringList rows;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            rows << QString::fromUtf8(PQgetvalue(result.get(), row, 0));
        return rows;
    }

    // Runs a script of several statements, none with parameters.
    void runScript(const QString &sql)
    {
        // PQexec accepts several statements, which PQexecParams does not. It stops at the first
        // error and returns the last result, so one status check covers the script.
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(m_conn, sql.toUtf8().constData()), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw DatabaseError(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed());
    }

    // For places where the server takes no bound parameter, such as names in CREATE DATABASE or
    // the password in CREATE ROLE. The quotes are part of the result: ana becomes "ana" as an
    // identifier and 'ana' as a literal.
    QString identifier(const QString &name) const { return quoted(name, PQescapeIdentifier); }
    QString literal(const QString &text) const { return quoted(text, PQescapeLiteral); }

    // The SCRAM verifier of a password, made here: the password itself never reaches the server.
    QString passwordVerifier(const QString &user, const QString &password) const
    {
        char *verifier =
            PQencryptPasswordConn(m_conn, password.toUtf8().constData(), user.toUtf8().constData(), "scram-sha-256");
        if (!verifier)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        const QString text = QString::fromUtf8(verifier);
        // libpq allocated the string, so libpq's own function must free it, after the copy above.
        PQfreemem(verifier);
        return text;
    }

    // Streams rows in COPY text form: nextChunk fills the buffer and returns false when nothing is
    // left. Table and column names enter the statement unquoted. If nextChunk throws, the COPY is
    // left unfinished and the connection must not be used again; in load the exception unwinds and
    // closes it.
    void copy(const QString &table, const QStringList &columns, const std::function<bool(QByteArray &)> &nextChunk)
    {
        {
            std::unique_ptr<PGresult, decltype(&PQclear)> start(
                PQexec(m_conn, QStringLiteral("COPY %1 (%2) FROM STDIN")
                                   .arg(table, columns.join(QStringLiteral(", ")))
                                   .toUtf8()
                                   .constData()),
                &PQclear);
            if (PQresultStatus(start.get()) != PGRES_COPY_IN)
                throw DatabaseError(QString::fromUtf8(PQresultErrorMessage(start.get())).trimmed());
        }
        QByteArray chunk;
        while (nextChunk(chunk)) {
            if (PQputCopyData(m_conn, chunk.constData(), int(chunk.size())) != 1)
                throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        }
        // A null message ends the COPY normally; any text here would make the server abort it.
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        // The verdict on the rows arrives here: a bad value or broken constraint may go unnoticed
        // while chunks are being sent.
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(m_conn), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw DatabaseError(
                QStringLiteral("%1: %2").arg(table, QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed()));
        // libpq accepts no new command until PQgetResult has returned null.
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    }

private:
    QString quoted(const QString &text, char *(*escape)(PGconn *, const char *, size_t)) const
    {
        // The length passed to the escape function is in bytes, not characters: "ã" is one
        // character but two bytes in UTF-8.
        const QByteArray bytes = text.toUtf8();
        char *escaped = escape(m_conn, bytes.constData(), size_t(bytes.size()));
        if (!escaped)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
        const QString result = QString::fromUtf8(escaped);
        PQfreemem(escaped);
        return result;
    }
    PGconn *m_conn = nullptr;
};

// The server's type of an embedded column: dates are kept as text in the file and as timestamps on
// the server (the columns named DATA or DATA_...).
QString serverType(const QString &column, const QString &sqliteType)
{
    // For example, a TEXT column DATA_X becomes timestamp(0), which keeps whole seconds, while
    // DATAX stays text because the underscore is required.
    const QString type = sqliteType.toUpper();
    if (type == QLatin1String("TEXT"))
        return column == QLatin1String("DATA") || column.startsWith(QLatin1String("DATA_"))
                   ? QStringLiteral("timestamp(0)")
                   : QStringLiteral("text");
    // Weights are decimals on the server, as on the plant's own: sums are exact and Oracle's
    // functions of orafce take them.
    if (type == QLatin1String("REAL"))
        return QStringLiteral("numeric");
    if (type == QLatin1String("BLOB"))
        return QStringLiteral("bytea");
    return QStringLiteral("integer");
}

// The schema-qualified name of every plant table, by bare name.
QHash<QString, QString> qualifiedNames()
{
    // Keys keep the spelling of the definitions; values are lower case, so schema A_B with table
    // C_D gives a_b.c_d.
    QHash<QString, QString> names;
    for (const PlantSchema::TableDefinition &table : PlantSchema::tableDefinitions())
        names.insert(table.name, table.schema.toLower() + QLatin1Char('.') + table.name.toLower());
    return names;
}

// The embedded file's column list with server types and schema-qualified references.
QString serverColumns(const QString &columns, const QHash<QString, QString> &names)
{
    // The multiline option lets ^ match at each line, so a column is recognised only at the start
    // of its line. What follows the type is kept: "PESO REAL NOT NULL" becomes "PESO numeric NOT
    // NULL".
    static const QRegularExpression column(QStringLiteral("^(\\s*)([A-Z0-9_]+)\\s+(INTEGER|TEXT|REAL|BLOB)\\b"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression reference(QStringLiteral("REFERENCES\\s+([A-Z_]+)"));
    QString text = columns;
    // Each replacement changes the text's length, so the search runs again on the new text from
    // just past the last match's start. A converted column cannot match twice: the new types are
    // lower case and the pattern wants upper case.
    for (auto match = column.match(text); match.hasMatch(); match = column.match(text, match.capturedStart() + 1))
        text.replace(match.capturedStart(), match.capturedLength(),
                     match.captured(1) + match.captured(2) + QLatin1Char(' ') +
                         serverType(match.captured(2), match.captured(3)));
    // The 11 skips "REFERENCES" and one space, moving past the keyword just handled. A table
    // missing from names would be replaced by an empty string, so every referenced table needs a
    // definition.
    for (auto match = reference.match(text); match.hasMatch();
         match = reference.match(text, match.capturedStart() + 11))
        text.replace(match.capturedStart(1), match.capturedLength(1), names.value(match.captured(1)));
    return text;
}

// Only the first ON is rewritten, the one before the table name; the index name and columns stay
// as they are.
QString serverIndex(const QString &statement, const QHash<QString, QString> &names)
{
    static const QRegularExpression on(QStringLiteral("\\bON\\s+([A-Z_]+)"));
    QString text = statement;
    const QRegularExpressionMatch match = on.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(1), match.capturedLength(1), names.value(match.captured(1)));
    return text;
}

// COPY's text form of a value read from the embedded file.
void appendCopyValue(QByteArray &out, const QVariant &value)
{
    // Backslash and N mark NULL in COPY text, whereas an empty string is written as nothing
    // between its separators.
    if (value.isNull()) {
        out += "\\N";
        return;
    }
    switch (value.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double:
        // The shortest digits that read back as the same double, so 0.1 reaches the numeric column
        // as 0.1 and not with the tail of its binary form.
        out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
        return;
    case QMetaType::QByteArray:
        // The stream gets two backslashes, which COPY reduces to the one that starts bytea's hex
        // form: bytes 01 FF go out as \\x01ff.
        out += "\\\\x" + value.toByteArray().toHex();
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // Tabs part the columns, line ends part the rows and a backslash starts an escape, so
        // these must be escaped. Going byte by byte works because UTF-8 uses none of these values
        // inside a longer character.
        for (const char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
    }
    }
}

// Reads the embedded plant file through a connection of its own.
class PlantFile
{
public:
    explicit PlantFile(const QString &path)
        : m_name(QStringLiteral("r13_serverplant_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A path that does not exist then fails to open, where SQLite would otherwise create an
        // empty file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw DatabaseError(db.lastError().text());
    }
    ~PlantFile()
    {
        // The temporary handle is gone at the end of this statement, before removeDatabase needs
        // the connection free.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

void copyTable(AdminConnection &server, QSqlDatabase &file, const PlantSchema::TableDefinition &table,
               const QString &qualified)
{
    QSqlQuery rows(file);
    // Qt then keeps no rows already read, so memory does not grow with the table.
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT * FROM %1").arg(table.name)))
        throw DatabaseError(rows.lastError().text());
    const QSqlRecord record = rows.record();
    QStringList columns;
    // The column list follows the order of SELECT *, which ties each value to its column by name
    // and not by the server table's order.
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i).toLower();
    server.copy(qualified, columns, [&](QByteArray &chunk) {
        chunk.clear();
        // Collects about 1 MiB; the last row may run past it. The size test must stay first: with
        // next() in front, a full chunk would fetch one more row and lose it.
        while (chunk.size() < (1 << 20) && rows.next()) {
            for (int i = 0; i < record.count(); ++i) {
                if (i > 0)
                    chunk += '\t';
                appendCopyValue(chunk, rows.value(i));
            }
            chunk += '\n';
        }
        // next() returns false both at the end and on an error; without this check a read failure
        // would pass for a shorter table.
        if (rows.lastError().isValid())
            throw DatabaseError(rows.lastError().text());
        // Every row adds at least its line end, so an empty chunk can only mean that no rows are
        // left.
        return !chunk.isEmpty();
    });
}

void ensureDatabase(const ServerAddress &address)
{
    // The target may not exist yet, so this connects to the server's standard postgres database.
    // CREATE DATABASE cannot run inside a transaction, which is why this happens before load's
    // BEGIN. A database already there keeps its own encoding and collation.
    AdminConnection maintenance(address, QStringLiteral("postgres"));
    if (!maintenance.run(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {address.database.toUtf8()})
             .isEmpty())
        return;
    // Ordered as the plant's server orders: byte by byte, and upper/lower case of a-z only.
    maintenance.run(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                        .arg(maintenance.identifier(address.database)));
}

void createRoleAndUser(AdminConnection &server, const ServerPlant::Target &target)
{
    // Roles belong to the whole server, not to a database, so this one outlives the dropped
    // schemas and may be there from an earlier load. It is made even when no login was asked for.
    if (server.run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'norta_user'")).isEmpty())
        server.run(QStringLiteral("CREATE ROLE norta_user NOLOGIN"));
    if (target.dbUser.isEmpty())
        return;
    // Server user names are kept in lower case, as unquoted names are; the plant's tables keep them
    // in upper case, as the module reads them back.
    const QString login = target.dbUser.toLower();
    const QString verifier = server.literal(server.passwordVerifier(login, target.dbPassword));
    // A login that already exists is altered, not refused: it gets the new password and NOINHERIT.
    const bool exists =
        !server.run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {login.toUtf8()}).isEmpty();
    // NOINHERIT: the user reads nothing of the plant until the session takes on the role.
    server.run(
        QStringLiteral("%1 ROLE %2 LOGIN NOINHERIT PASSWORD %3")
            .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), server.identifier(login), verifier));
    // Granting a membership the login already has raises just a notice, so repeated loads pass
    // here.
    server.run(QStringLiteral("GRANT norta_user TO %1").arg(server.identifier(login)));
}

} // namespace

namespace ServerPlant {

void load(const QString &plantFile, const Target &target)
{
    // admin must be set by the caller: the assertion disappears in builds without assertions, and
    // the next line dereferences it.
    Q_ASSERT(target.admin);
    const ServerAddress &address = *target.admin;
    // Checked before the first connection, so a bad name fails before a database is created.
    if (!target.dbUser.isEmpty())
        DatabaseUsers::checkName(target.dbUser);
    try {
        ensureDatabase(address);
        AdminConnection server(address, address.database);
        PlantFile file(plantFile);
        // Declared after file and therefore destroyed before it, leaving PlantFile free to remove
        // the connection.
        QSqlDatabase db = file.database();

        // There is no ROLLBACK: an exception before COMMIT destroys the connection, and the server
        // then discards the open transaction. A database made by ensureDatabase stays.
        server.run(QStringLiteral("BEGIN"));
        // The norta_pec schema alone stands for a plant being present.
        const bool present =
            !server.run(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = 'norta_pec'")).isEmpty();
        if (present && !target.overwrite)
            throw R13Error(QStringLiteral("O banco %1 já tem uma planta. Use --force para substituí-la.")
                               .arg(address.displayName()));
        QStringList schemas;
        for (const char *schema : plantSchemas)
            schemas << QLatin1String(schema);
        for (const char *schema : objectSchemas)
            schemas << QLatin1String(schema);
        // CASCADE removes the tables whatever their references to each other, along with objects
        // elsewhere that depend on them. IF EXISTS covers the first load.
        server.run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schemas.join(QStringLiteral(", "))));
        server.run(QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce"));
        for (const char *schema : plantSchemas)
            server.run(QStringLiteral("CREATE SCHEMA %1").arg(QLatin1String(schema)));
        server.run(QStringLiteral("CREATE SCHEMA norta"));

        const QHash<QString, QString> names = qualifiedNames();
        // Definitions list referenced tables first, and each table is filled before the next is
        // created, so the rows a foreign key points to are already there when COPY checks it.
        for (const PlantSchema::TableDefinition &table : PlantSchema::tableDefinitions()) {
            const QString qualified = names.value(table.name);
            server.run(QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified, serverColumns(table.columns, names)));
            copyTable(server, db, table, qualified);
        }
        // Built after the rows are in, which is faster than updating the indexes row by row.
        for (const QString &index : PlantSchema::indexStatements())
            server.run(serverIndex(index, names));
        createRoleAndUser(server, target);
        server.runScript(QString::fromUtf8(serverPlantObjectsSql));
        server.run(QStringLiteral("COMMIT"));
        // The plant is already committed at this point; this gathers the planner's statistics for
        // the new tables.
        server.run(QStringLiteral("ANALYZE"));
    } catch (const DatabaseError &error) {
        throw R13Error(QStringLiteral("O servidor %1 recusou a criação da planta: %2")
                           .arg(address.displayName(), error.message()));
    }
}

} // namespace ServerPlant
