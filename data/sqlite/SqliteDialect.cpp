/*
 * Writes the data layer's SQL fragments in SQLite's syntax and turns SQLite's failures into
 * Portuguese messages. Company and user are not written into a statement's text: the fragments
 * read them from the session row in NORTA.SESSAO, which the set statements update first. Fragments
 * that depend on plant tables are passed on to the registered EmbeddedPlantObjects, one pointer
 * shared by the whole process, so registration must come before such a fragment is built. Dates
 * stay text in one fixed layout, which lets plain text comparison put them in time order.
 */
#include "data/sqlite/SqliteDialect.h"

#include "data/DialectSupport_p.h"
#include "data/R13Error.h"
#include "data/TaggedValue.h"
#include "data/sqlite/EmbeddedPlantObjects.h"

#include <QSqlError>

#include <sqlite3.h>

namespace {

// Not owned and not guarded by a lock: set it before other threads build statements.
const EmbeddedPlantObjects *registeredPlantObjects = nullptr;

// Oracle date mask tokens and their strftime equivalents, longest first.
struct MaskToken
{
    const char *oracle;
    const char *sqlite;
};
// The first match wins, so a token that begins another one must stand after it.
constexpr MaskToken maskTokens[] = {
    {"HH24", "%H"}, {"YYYY", "%Y"}, {"MM", "%m"}, {"DD", "%d"}, {"MI", "%M"}, {"SS", "%S"},
};

// Scans the mask from left to right, taking a whole token or a single character at each step:
// 'DD/MM/YYYY HH24:MI' becomes '%d/%m/%Y %H:%M'. A mask such as 'DD-MON-YYYY' throws at the M of
// MON, because no token matches there.
QString strftimeFormat(const QString &oracleMask)
{
    QString format;
    for (int i = 0; i < oracleMask.size();) {
        bool matched = false;
        for (const MaskToken &token : maskTokens) {
            const QLatin1String oracle(token.oracle);
            if (oracleMask.mid(i, oracle.size()).compare(oracle, Qt::CaseInsensitive) == 0) {
                format += QLatin1String(token.sqlite);
                i += oracle.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        const QChar c = oracleMask.at(i++);
        // An unknown letter or digit would be printed as itself instead of a date field, and an
        // apostrophe would end the SQL literal that toChar puts the format in.
        if (c.isLetterOrNumber() || c == QLatin1Char('\''))
            throw R13Error(QStringLiteral("Máscara de data não suportada: %1").arg(oracleMask));
        // strftime takes a percent sign as the start of a field, so a literal one is doubled.
        format += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return format;
}

} // namespace

const SqliteDialect &SqliteDialect::instance()
{
    static const SqliteDialect dialect;
    return dialect;
}

void SqliteDialect::setPlantObjects(const EmbeddedPlantObjects *objects)
{
    registeredPlantObjects = objects;
}

// The reference is good only as long as the registered object lives. SqliteBackend also calls this
// before opening a connection, just for the exception.
const EmbeddedPlantObjects &SqliteDialect::plantObjects()
{
    if (!registeredPlantObjects)
        throw R13Error(QStringLiteral("O banco de dados embarcado não está disponível: os objetos do "
                                      "banco da planta não foram registrados."));
    return *registeredPlantObjects;
}

bool SqliteDialect::hasPlantObjects()
{
    return registeredPlantObjects != nullptr;
}

std::optional<QString> SqliteDialect::setRoleStatement(const QString &, const QString &) const
{
    return std::nullopt; // the embedded database has no roles
}

QString SqliteDialect::setNlsParametersStatement() const
{
    // The session's language settings are the embedded database's fixed conventions.
    return QStringLiteral("UPDATE NORTA.SESSAO SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS', "
                          "NLS_NUMERIC_CHARACTERS = '.,'");
}

// The caller binds :empresa. There is no WHERE because the table holds a single row.
QString SqliteDialect::setEmpresaStatement() const
{
    return QStringLiteral("UPDATE NORTA.SESSAO SET EMPRESA = :empresa");
}

// The value is looked up when the statement runs, so the same statement text stays right after the
// company changes.
QString SqliteDialect::getEmpresa() const
{
    return QStringLiteral("(SELECT EMPRESA FROM NORTA.SESSAO)");
}
QString SqliteDialect::databaseUser() const
{
    return QStringLiteral("(SELECT USUARIO FROM NORTA.SESSAO)");
}

// Local time cut to whole seconds, in the layout of the stored dates so that the two compare as
// text.
QString SqliteDialect::sysdate() const
{
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')");
}

QString SqliteDialect::dual() const
{
    return QStringLiteral("(SELECT 'X' AS DUMMY)");
}

// Goes through the Julian day number, so a fraction of a day works too: adding 0.5 moves the time
// by twelve hours, and adding 1 to '2024-01-31 00:00:00' gives '2024-02-01 00:00:00'. A NULL date
// gives NULL.
QString SqliteDialect::addDays(const QString &dateExpr, const QString &days) const
{
    return QStringLiteral("datetime(julianday(%1) + %2)").arg(dateExpr, days);
}

QString SqliteDialect::toChar(const QString &dateExpr, const QString &oracleMask) const
{
    // One arg call fills both places, so a percent sign inside either text is not taken for a
    // place marker.
    return QStringLiteral("strftime('%1', %2)").arg(strftimeFormat(oracleMask), dateExpr);
}

// The cast reads the leading number and raises no error: '12abc' gives 12, 'abc' gives 0, and NULL
// stays NULL.
QString SqliteDialect::toNumber(const QString &textExpr) const
{
    return QStringLiteral("CAST(%1 AS NUMERIC)").arg(textExpr);
}

// The midnight time is written out because dates compare as text: a bare '2024-05-01' would not
// equal '2024-05-01 00:00:00' and would sort before it. The date must be valid.
QString SqliteDialect::dateLiteral(const QDate &date) const
{
    return QStringLiteral("'%1 00:00:00'").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// The aggregates always give one row: MAX is NULL when nothing matches and the value itself when
// one row does. RAISE_ERROR is not built into SQLite, so the connection must have it registered.
// fromWhere starts with FROM and must not group, or the count would be per group.
QString SqliteDialect::singleRowValue(const QString &column, const QString &fromWhere) const
{
    return QStringLiteral("(SELECT CASE WHEN COUNT(*) > 1 THEN RAISE_ERROR('A subconsulta de uma única linha "
                          "retornou mais de uma linha.') ELSE MAX(%1) END %2)")
        .arg(column, fromWhere);
}

QString SqliteDialect::permissaoEmpresa(const QString &companyExpr) const
{
    return plantObjects().permissaoEmpresa(companyExpr, databaseUser());
}

// Uses the Call variant, which may name a function that registerFunctions added, so the fragment
// suits only connections where that has run.
QString SqliteDialect::concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                        const QString &entryLotExpr) const
{
    return plantObjects().concatenaDestinoCall(recordIdExpr, sideExpr, entryLotExpr);
}

QString SqliteDialect::placeholder(const QString &, int index) const
{
    // Names of the program's own making: SQLite names are case-sensitive, the statement's are not.
    return QStringLiteral(":p") + QString::number(index);
}

QVariant SqliteDialect::bindValue(const TaggedValue &value) const
{
    return textDateBindValue(value);
}

QString SqliteDialect::portugueseCase(const QString &textExpr, bool upper) const
{
    // upper() and lower() change a to z only; each accented letter is replaced on its own.
    QString expression = (upper ? QStringLiteral("upper(%1)") : QStringLiteral("lower(%1)")).arg(textExpr);
    // The two lists must pair up by position, since the letter at i in one is replaced by the
    // letter at i in the other.
    const QString from = caseLetters(!upper), to = caseLetters(upper);
    // Starts after the 26 plain letters, which upper() or lower() has already changed.
    for (qsizetype i = 26; i < from.size(); ++i)
        expression = QStringLiteral("replace(%1, '%2', '%3')").arg(expression, from.at(i), to.at(i));
    return expression;
}

QString SqliteDialect::errorMessage(const QSqlError &error) const
{
    const QString detail = QStringLiteral(" Detalhe: %1").arg(error.text().trimmed());
    // The low byte is the primary result code; extended codes add detail above it. A failed read,
    // 266, is 256 + 10 and so lands on SQLITE_IOERR, 10.
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return QStringLiteral("O arquivo da planta está danificado e não pode ser lido. Restaure uma cópia de "
                              "segurança do arquivo ou gere-o de novo.") +
               detail;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("O arquivo da planta está bloqueado por outro programa que o altera. Tente de novo "
                              "quando ele terminar.") +
               detail;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return QStringLiteral("Não foi possível abrir o arquivo da planta. Verifique se ele existe, se pode ser "
                              "lido e se a pasta dele pode ser lida.") +
               detail;
    case SQLITE_IOERR:
        return QStringLiteral("Erro de leitura no arquivo da planta (disco ou rede). Verifique o disco e tente de "
                              "novo.") +
               detail;
    case SQLITE_NOMEM:
    case SQLITE_FULL:
        return QStringLiteral("Falta memória ou espaço em disco para a consulta. Feche outros programas e tente "
                              "de novo.") +
               detail;
    // A code that is empty or not a number becomes 0 and also ends up here, to be judged by its
    // text below.
    default:
        break;
    }
    // A NUL or an invalid UTF-16 text ends or breaks the statement's text for SQLite.
    if (error.databaseText().contains(QLatin1String("unrecognized token")) ||
        error.nativeErrorCode().toInt() == SQLITE_MISUSE)
        return QStringLiteral("O texto informado contém um caractere que o banco de dados não aceita (um caractere "
                              "nulo ou um texto inválido). Apague esse caractere e tente de novo.") +
               detail;
    return error.text();
}
