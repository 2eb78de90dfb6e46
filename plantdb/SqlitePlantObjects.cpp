#include "plantdb/SqlitePlantObjects.h"

#include "data/R13Error.h"
#include "data/sqlite/SqliteDialect.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/PlantTables.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <optional>

#include <sqlite3.h>

// The expressions are pasted into statements that have their own aliases; the aliases inside them
// carry the prefix PX_ so that they never hide a table of the enclosing statement.

const SqlitePlantObjects &SqlitePlantObjects::instance()
{
    static const SqlitePlantObjects objects;
    return objects;
}

QString SqlitePlantObjects::permissaoEmpresa(const QString &companyExpr, const QString &userExpr) const
{
    return QStringLiteral("(CASE WHEN EXISTS (SELECT 1 FROM NORTA_FIS.USUARIO_EMPRESA PX_UE"
                          " WHERE PX_UE.CODIGO_EMPRESA = (%1) AND PX_UE.NOME_USUARIO = UPPER(%2))"
                          " THEN 1 ELSE 0 END)")
        .arg(companyExpr, userExpr);
}

namespace {

// A piece of a carcass conforms to the habilitations its side conforms to; with side 'AB' (a plant
// that does not keep habilitation per side) to those both sides conform to. A piece without
// slaughter record (weighed by piece, or received) conforms to the habilitations of its entry lot.
// The texts of the habilitations follow their ids, joined by the separator.
QString conformityText(const QString &recordIdExpr, const QString &sideExpr, const QString &entryLotExpr,
                       const QString &separatorExpr)
{
    return QStringLiteral("(SELECT GROUP_CONCAT(PX_C.TEXTO, %4) FROM ("
                          "SELECT PX_D.ID_DESTINO_ABATE AS ID, PX_D.SIGLA || ' - ' || PX_D.DESCRICAO AS TEXTO"
                          " FROM NORTA_PEC.REGISTRO_ABATE_DESTINO PX_R"
                          " JOIN NORTA_PEC.DESTINO_ABATE PX_D ON PX_D.ID_DESTINO_ABATE = PX_R.ID_DESTINO_ABATE"
                          " WHERE PX_R.ID_REGISTRO_ABATE = (%1)"
                          " AND INSTR((%2), CASE PX_R.BANDA WHEN 1 THEN 'A' ELSE 'B' END) > 0"
                          " GROUP BY PX_D.ID_DESTINO_ABATE"
                          " HAVING COUNT(*) = LENGTH((%2))"
                          " UNION ALL "
                          "SELECT PX_D.ID_DESTINO_ABATE, PX_D.SIGLA || ' - ' || PX_D.DESCRICAO"
                          " FROM NORTA_PCP.LOTE_ENTRADA_DESTINO PX_L"
                          " JOIN NORTA_PEC.DESTINO_ABATE PX_D ON PX_D.ID_DESTINO_ABATE = PX_L.ID_DESTINO_ABATE"
                          " WHERE (%1) IS NULL AND PX_L.ID_LOTE_ENTRADA = (%3)"
                          " ORDER BY 1) PX_C)")
        .arg(recordIdExpr, sideExpr, entryLotExpr, separatorExpr);
}

const char conformityFunction[] = "CONCATENA_DESTINO";
constexpr int separatorArgument = 3;

// One prepared statement, finalized with its owner.
struct Prepared
{
    sqlite3_stmt *statement = nullptr;
    Prepared() = default;
    ~Prepared() { sqlite3_finalize(statement); }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;
};

// A step's failure: the database's message.
struct StepFailure
{
    QByteArray message;
};

// The conformity texts of one call of the function in one statement run: the text of the
// conformityText expression, computed in code. A piece costs one index lookup for the
// habilitations of its record (or of its entry lot); the text of each habilitation is read once
// per run, since a run meets the same few habilitations on every piece.
class ConformityTexts
{
public:
    // Null, with the database's message in `error`, when a statement does not prepare.
    static ConformityTexts *create(sqlite3 *db, QByteArray &error)
    {
        auto texts = std::make_unique<ConformityTexts>();
        // The side letter of a row as the expression reads it: BANDA 1 is side A, any other B.
        const bool prepared =
            prepare(db,
                    "SELECT ID_DESTINO_ABATE, CASE BANDA WHEN 1 THEN 'A' ELSE 'B' END"
                    " FROM NORTA_PEC.REGISTRO_ABATE_DESTINO WHERE ID_REGISTRO_ABATE = ?1",
                    texts->m_ofRecord) &&
            prepare(db, "SELECT ID_DESTINO_ABATE FROM NORTA_PCP.LOTE_ENTRADA_DESTINO WHERE ID_LOTE_ENTRADA = ?1",
                    texts->m_ofLot) &&
            prepare(db,
                    "SELECT ID_DESTINO_ABATE, SIGLA || ' - ' || DESCRICAO"
                    " FROM NORTA_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = ?1",
                    texts->m_habilitation);
        if (!prepared) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
        return texts.release();
    }

    static void destroy(void *texts) { delete static_cast<ConformityTexts *>(texts); }

    // CONCATENA_DESTINO(record, side, entry lot, separator) into `context`.
    void answer(sqlite3_context *context, sqlite3_value **argv)
    {
        try {
            QVector<Habilitation> conforming;
            if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
                conforming = ofEntryLot(argv[2]);
            else if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
                conforming = ofRecord(argv[0], argv[1]);
            std::sort(conforming.begin(), conforming.end(),
                      [](const Habilitation &a, const Habilitation &b) { return a.id < b.id; });
            // GROUP_CONCAT: the texts that are not null, in habilitation order; null when none is.
            const QByteArray separator = textOf(argv[separatorArgument]);
            QByteArray text;
            bool any = false;
            for (const Habilitation &h : std::as_const(conforming)) {
                if (h.text.isNull())
                    continue;
                if (any)
                    text += separator;
                text += h.text;
                any = true;
            }
            if (any)
                sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            else
                sqlite3_result_null(context);
        } catch (const StepFailure &failure) {
            sqlite3_result_error(context, failure.message.constData(), int(failure.message.size()));
        }
    }

private:
    struct Habilitation
    {
        qint64 id = 0; // DESTINO_ABATE's key: an integer
        QByteArray text; // null when SIGLA or DESCRICAO is
    };

    // A value as text, as SQLite's text functions read it.
    static QByteArray textOf(sqlite3_value *value)
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value)); // first: it converts
        return QByteArray(text, sqlite3_value_bytes(value));
    }

    // LENGTH of a value read as `text`: a blob's bytes, else the characters before the first NUL.
    static qsizetype lengthOf(sqlite3_value *value, const QByteArray &text)
    {
        if (sqlite3_value_type(value) == SQLITE_BLOB)
            return text.size();
        qsizetype characters = 0;
        for (const char byte : text) {
            if (byte == 0)
                break;
            if ((byte & 0xC0) != 0x80) // not a continuation byte of UTF-8
                ++characters;
        }
        return characters;
    }

    static bool prepare(sqlite3 *db, const char *sql, Prepared &into)
    {
        return sqlite3_prepare_v2(db, sql, -1, &into.statement, nullptr) == SQLITE_OK;
    }

    // Steps `statement` (inside a Reading): true on a row, false at the end; a failure is thrown.
    static bool step(sqlite3_stmt *statement)
    {
        const int result = sqlite3_step(statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw StepFailure{sqlite3_errmsg(sqlite3_db_handle(statement))};
        return result == SQLITE_ROW;
    }

    // Resets a statement when its reading ends, also by a failure.
    struct Reading
    {
        sqlite3_stmt *statement;
        ~Reading() { sqlite3_reset(statement); }
    };

    // The habilitation a record or lot row names (bound as the row holds it, so that it joins as
    // in SQL); nothing when DESTINO_ABATE has no such key, as the expression's join drops the row.
    std::optional<Habilitation> habilitation(sqlite3_value *key)
    {
        const bool integer = sqlite3_value_type(key) == SQLITE_INTEGER;
        if (integer) {
            const auto known = m_habilitations.constFind(sqlite3_value_int64(key));
            if (known != m_habilitations.cend())
                return *known;
        }
        std::optional<Habilitation> found;
        {
            const Reading reading{m_habilitation.statement};
            sqlite3_bind_value(m_habilitation.statement, 1, key);
            if (step(m_habilitation.statement)) {
                Habilitation h;
                h.id = sqlite3_column_int64(m_habilitation.statement, 0);
                if (sqlite3_column_type(m_habilitation.statement, 1) != SQLITE_NULL)
                    h.text =
                        QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_habilitation.statement, 1)),
                                   sqlite3_column_bytes(m_habilitation.statement, 1));
                found = h;
            }
        }
        if (integer)
            m_habilitations.insert(sqlite3_value_int64(key), found);
        return found;
    }

    // A habilitation a record or lot row names, one that DESTINO_ABATE knows, and the row's side
    // letter (0 for a lot's).
    struct RecordRow
    {
        Habilitation habilitation;
        char letter;
    };

    // The rows `statement` reads for `key`: the habilitation in its first column, the side letter in
    // its second when it has one.
    QVector<RecordRow> readHabilitations(sqlite3_stmt *statement, sqlite3_value *key)
    {
        QVector<RecordRow> rows;
        const bool withLetter = sqlite3_column_count(statement) > 1;
        const Reading reading{statement};
        sqlite3_bind_value(statement, 1, key);
        while (step(statement)) {
            const char letter = withLetter ? *reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)) : 0;
            if (const std::optional<Habilitation> h = habilitation(sqlite3_column_value(statement, 0)))
                rows.append(RecordRow{*h, letter});
        }
        return rows;
    }

    // A record's habilitations that every side letter of `side` conforms to: the rows whose letter
    // is in the side, grouped by habilitation, kept when they are as many as the side's letters.
    // The quarters of a carcass mostly ask for its record one after the other: the last record's
    // rows are kept.
    QVector<Habilitation> ofRecord(sqlite3_value *record, sqlite3_value *side)
    {
        const bool integer = sqlite3_value_type(record) == SQLITE_INTEGER;
        if (!integer || !m_lastRecord || *m_lastRecord != sqlite3_value_int64(record)) {
            m_lastRows = readHabilitations(m_ofRecord.statement, record);
            m_lastRecord = integer ? std::optional<qint64>(sqlite3_value_int64(record)) : std::nullopt;
        }
        const QByteArray letters = textOf(side);
        const qsizetype length = lengthOf(side, letters);
        struct Count
        {
            Habilitation habilitation;
            qsizetype rows;
        };
        QVector<Count> counts;
        for (const RecordRow &row : std::as_const(m_lastRows)) {
            if (!letters.contains(row.letter))
                continue;
            auto counted = std::find_if(counts.begin(), counts.end(),
                                        [&row](const Count &c) { return c.habilitation.id == row.habilitation.id; });
            if (counted == counts.end())
                counts.append(Count{row.habilitation, 1});
            else
                ++counted->rows;
        }
        QVector<Habilitation> conforming;
        for (const Count &c : std::as_const(counts)) {
            if (c.rows == length)
                conforming.append(c.habilitation);
        }
        return conforming;
    }

    // The habilitations of a piece without slaughter record: its entry lot's.
    QVector<Habilitation> ofEntryLot(sqlite3_value *lot)
    {
        QVector<Habilitation> conforming;
        for (const RecordRow &row : readHabilitations(m_ofLot.statement, lot))
            conforming.append(row.habilitation);
        return conforming;
    }

    Prepared m_ofRecord;
    Prepared m_ofLot;
    Prepared m_habilitation;
    QHash<qint64, std::optional<Habilitation>> m_habilitations;
    std::optional<qint64> m_lastRecord;
    QVector<RecordRow> m_lastRows;
};

// CONCATENA_DESTINO(record, side, entry lot, separator): the conformity text. SQLite keeps a
// function's data with a constant argument for the length of a run, so the texts live with the
// separator's.
void concatenaDestinoFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *texts = static_cast<ConformityTexts *>(sqlite3_get_auxdata(context, separatorArgument));
    const bool fresh = texts == nullptr;
    if (fresh) {
        QByteArray error;
        texts = ConformityTexts::create(sqlite3_context_db_handle(context), error);
        if (!texts) {
            sqlite3_result_error(context, error.constData(), int(error.size()));
            return;
        }
    }
    texts->answer(context, argv);
    // Last: SQLite may release the texts at once.
    if (fresh)
        sqlite3_set_auxdata(context, separatorArgument, texts, &ConformityTexts::destroy);
}

const QString conformitySeparator = QStringLiteral("', '");

} // namespace

QString SqlitePlantObjects::concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                             const QString &entryLotExpr) const
{
    return conformityText(recordIdExpr, sideExpr, entryLotExpr, conformitySeparator);
}

QString SqlitePlantObjects::concatenaDestinoCall(const QString &recordIdExpr, const QString &sideExpr,
                                                 const QString &entryLotExpr) const
{
    return QStringLiteral("%1(%2, %3, %4, %5)")
        .arg(QLatin1String(conformityFunction), recordIdExpr, sideExpr, entryLotExpr, conformitySeparator);
}

void SqlitePlantObjects::registerFunctions(sqlite3 *connection) const
{
    if (sqlite3_create_function_v2(connection, conformityFunction, separatorArgument + 1, SQLITE_UTF8, nullptr,
                                   concatenaDestinoFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

void SqlitePlantObjects::checkLogin(QSqlDatabase &db, const QString &user, const QString &password) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT SALT, HASH_SENHA, ITERACOES FROM NORTA_FIS.USUARIO_BANCO"
                                 " WHERE NOME_USUARIO = ?"));
    query.addBindValue(DatabaseUsers::normalizedName(user));
    if (!query.exec())
        throw DatabaseError(SqliteDialect::instance().errorMessage(query.lastError()));

    const bool known = query.next();
    // An unknown user costs the same derivation as a known one, so the time taken does not tell
    // which user names exist.
    const QByteArray salt = known ? query.value(0).toByteArray() : QByteArray(PasswordHash::saltLength, '\0');
    const QByteArray stored = known ? query.value(1).toByteArray() : QByteArray();
    bool counted = true;
    const qint64 iterations = known ? query.value(2).toLongLong(&counted) : PasswordHash::defaultIterations;
    if (!counted || !PasswordHash::acceptedIterations(iterations))
        throw DatabaseError(QStringLiteral("O arquivo da planta não é válido: a senha do usuário guarda um número de "
                                           "iterações fora do intervalo aceito (de %1 a %2). Cadastre o usuário "
                                           "de novo no arquivo da planta.")
                                .arg(PasswordHash::minIterations)
                                .arg(PasswordHash::maxIterations));
    const QByteArray derived = PasswordHash::derive(password, salt, int(iterations));

    if (!known || stored.isEmpty() || !PasswordHash::equalConstantTime(derived, stored))
        throw DatabaseError(QStringLiteral("Usuário ou senha inválidos."));
}

QStringList SqlitePlantObjects::requiredTables() const
{
    return PlantTables::qualifiedNames();
}
