#include "plantdb/SqlitePlantObjects.h"

#include "data/R13Error.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/PlantSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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

// The conformity texts that one call of the function in a statement has computed during one run,
// by their arguments, and the prepared statement that computes those it has not met yet. A run
// meets each piece's key several times (every weighing of a quarter, every row of a legend window)
// and each text is computed once.
class ConformityTexts
{
public:
    explicit ConformityTexts(sqlite3_stmt *definition) : m_definition(definition) {}
    ~ConformityTexts() { sqlite3_finalize(m_definition); }
    ConformityTexts(const ConformityTexts &) = delete;
    ConformityTexts &operator=(const ConformityTexts &) = delete;

    static void destroy(void *texts) { delete static_cast<ConformityTexts *>(texts); }

    // The text for the arguments (a null QByteArray for a null text); false with the database's
    // message in error when the statement fails.
    bool text(sqlite3_value **argv, QByteArray &text, QByteArray &error)
    {
        const QByteArray key = keyOf(argv);
        const auto known = m_texts.constFind(key);
        if (known != m_texts.cend()) {
            text = *known;
            return true;
        }
        for (int i = 0; i <= separatorArgument; ++i)
            sqlite3_bind_value(m_definition, i + 1, argv[i]);
        const int step = sqlite3_step(m_definition);
        const bool ok = step == SQLITE_ROW;
        if (ok && sqlite3_column_type(m_definition, 0) != SQLITE_NULL) {
            const char *data = reinterpret_cast<const char *>(sqlite3_column_text(m_definition, 0));
            text = QByteArray(data, sqlite3_column_bytes(m_definition, 0));
        } else {
            text = QByteArray();
        }
        if (!ok)
            error = sqlite3_errmsg(sqlite3_db_handle(m_definition));
        sqlite3_reset(m_definition);
        if (ok)
            m_texts.insert(key, text);
        return ok;
    }

private:
    // The arguments' types and values, byte for byte.
    static QByteArray keyOf(sqlite3_value **argv)
    {
        QByteArray key;
        for (int i = 0; i <= separatorArgument; ++i) {
            sqlite3_value *value = argv[i];
            const int type = sqlite3_value_type(value);
            key += char(type);
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 number = sqlite3_value_int64(value);
                key.append(reinterpret_cast<const char *>(&number), sizeof number);
            } else if (type == SQLITE_FLOAT) {
                const double number = sqlite3_value_double(value);
                key.append(reinterpret_cast<const char *>(&number), sizeof number);
            } else if (type != SQLITE_NULL) {
                const char *data = type == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_value_text(value))
                                                       : static_cast<const char *>(sqlite3_value_blob(value));
                const int bytes = sqlite3_value_bytes(value);
                key.append(reinterpret_cast<const char *>(&bytes), sizeof bytes);
                key.append(data, bytes);
            }
        }
        return key;
    }

    sqlite3_stmt *m_definition;
    QHash<QByteArray, QByteArray> m_texts;
};

// CONCATENA_DESTINO(record, side, entry lot, separator): the conformity text. SQLite keeps a
// function's data with a constant argument for the length of a run, so the texts live with the
// separator's.
void concatenaDestinoFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *texts = static_cast<ConformityTexts *>(sqlite3_get_auxdata(context, separatorArgument));
    const bool fresh = texts == nullptr;
    if (fresh) {
        const QByteArray sql = (QStringLiteral("SELECT ") + conformityText(QStringLiteral("?1"), QStringLiteral("?2"),
                                                                           QStringLiteral("?3"), QStringLiteral("?4")))
                                   .toUtf8();
        sqlite3 *db = sqlite3_context_db_handle(context);
        sqlite3_stmt *definition = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &definition, nullptr) != SQLITE_OK) {
            sqlite3_finalize(definition);
            sqlite3_result_error(context, sqlite3_errmsg(db), -1);
            return;
        }
        texts = new ConformityTexts(definition);
    }
    QByteArray text, error;
    if (!texts->text(argv, text, error))
        sqlite3_result_error(context, error.constData(), int(error.size()));
    else if (text.isNull())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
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
        throw DatabaseError(query.lastError().text());

    const bool known = query.next();
    // An unknown user costs the same derivation as a known one, so the time taken does not tell
    // which user names exist.
    const QByteArray salt = known ? query.value(0).toByteArray() : QByteArray(PasswordHash::saltLength, '\0');
    const QByteArray stored = known ? query.value(1).toByteArray() : QByteArray();
    const int iterations = known ? query.value(2).toInt() : PasswordHash::defaultIterations;
    const QByteArray derived = PasswordHash::derive(password, salt, qMax(iterations, 1));

    if (!known || stored.isEmpty() || !PasswordHash::equalConstantTime(derived, stored))
        throw DatabaseError(QStringLiteral("Usuário ou senha inválidos."));
}

QStringList SqlitePlantObjects::requiredTables() const
{
    return PlantSchema::qualifiedTableNames();
}
