#include "plantdb/SqlitePlantObjects.h"

#include "data/R13Error.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/PlantSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

// A piece of a carcass conforms to the habilitations its side conforms to; with side 'AB' (a plant
// that does not keep habilitation per side) to those both sides conform to. A piece without
// slaughter record (weighed by piece, or received) conforms to the habilitations of its entry lot.
QString SqlitePlantObjects::concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                             const QString &entryLotExpr) const
{
    return QStringLiteral(
               "(SELECT GROUP_CONCAT(PX_C.TEXTO, ', ') FROM ("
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
        .arg(recordIdExpr, sideExpr, entryLotExpr);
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
