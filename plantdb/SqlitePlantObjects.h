#pragma once

#include "data/sqlite/EmbeddedPlantObjects.h"

// The plant-side database objects of the embedded SQLite plant file, as SQL over its tables:
// the company permission of a database user, the conformity text of a piece (also a function
// registered on the library's connections), and the login check.
class SqlitePlantObjects : public EmbeddedPlantObjects
{
public:
    static const SqlitePlantObjects &instance();

    QString permissaoEmpresa(const QString &companyExpr, const QString &userExpr) const override;
    QString concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                             const QString &entryLotExpr) const override;
    // On a library connection: the registered function CONCATENA_DESTINO, which gives the text of
    // concatenaDestino from one index lookup per piece, each habilitation's text read once per run.
    QString concatenaDestinoCall(const QString &recordIdExpr, const QString &sideExpr,
                                 const QString &entryLotExpr) const override;
    void registerFunctions(sqlite3 *connection) const override;
    void checkLogin(QSqlDatabase &db, const QString &user, const QString &password) const override;
    QStringList requiredTables() const override;
};
