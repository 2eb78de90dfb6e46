#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
struct sqlite3;

// The database-side objects of the embedded plant database that read plant tables. The plant
// database module implements them and registers the implementation with the SQLite dialect at start;
// the data layer itself names no plant table.
class EmbeddedPlantObjects
{
public:
    virtual ~EmbeddedPlantObjects() = default;

    // SQL expression worth 1 when the database user (SQL expression userExpr) may see the company
    // given by the SQL expression companyExpr, else 0.
    virtual QString permissaoEmpresa(const QString &companyExpr, const QString &userExpr) const = 0;

    // SQL expression giving the text of the habilitations a piece conforms to, from a slaughter-record
    // id, a side text ('A', 'B' or 'AB') and an entry-lot id (each an SQL expression).
    virtual QString concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                     const QString &entryLotExpr) const = 0;

    // Registers on a library connection the SQL functions that the expressions for its statements
    // call; run once the plant schemas are attached. Nothing by default. Throws DatabaseError.
    virtual void registerFunctions(sqlite3 *connection) const { (void)connection; }

    // The conformity text as the statements of a library connection read it: the expression of
    // concatenaDestino by default; an implementation may call a function it registered instead.
    virtual QString concatenaDestinoCall(const QString &recordIdExpr, const QString &sideExpr,
                                         const QString &entryLotExpr) const
    {
        return concatenaDestino(recordIdExpr, sideExpr, entryLotExpr);
    }

    // Checks the login of a connection against the plant's database users, on a connection whose plant
    // schemas are attached. Throws DatabaseError with a Portuguese message when the user is unknown or
    // the password does not match. Never logs or keeps the password.
    virtual void checkLogin(QSqlDatabase &db, const QString &user, const QString &password) const = 0;

    // Schema-qualified names ("NORTA_FIS.EMPRESA") of the plant tables the library reads. Opening a
    // plant file checks that each exists, so that a file of another program fails with a clear
    // message instead of at the first query.
    virtual QStringList requiredTables() const { return {}; }
};
