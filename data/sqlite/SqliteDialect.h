#pragma once

#include "data/SqlDialect.h"

class EmbeddedPlantObjects;

// The embedded plant database. The session objects live in the private in-memory schema NORTA of
// each connection; the objects that read plant tables come from the registered
// EmbeddedPlantObjects implementation. Dates are text 'YYYY-MM-DD HH:MM:SS'.
class SqliteDialect : public SqlDialect
{
public:
    static const SqliteDialect &instance();

    // The implementation of the plant-side objects (not owned; it must outlive every connection).
    // The plant database module registers it at start; tests may register a fake. Null unregisters.
    static void setPlantObjects(const EmbeddedPlantObjects *objects);
    // The registered implementation; throws R13Error when none is registered.
    static const EmbeddedPlantObjects &plantObjects();
    static bool hasPlantObjects();

    // The session schema of a connection: the key-list table and the one-row session context.
    static QString sessionTable() { return QStringLiteral("NORTA.SESSAO"); }

    QString name() const override { return QStringLiteral("SQLite"); }
    std::optional<QString> setRoleStatement(const QString &role, const QString &password) const override;
    QString setNlsParametersStatement() const override;
    QString setEmpresaStatement() const override;
    QString getEmpresa() const override;
    QString databaseUser() const override;
    QString sysdate() const override;
    QString dual() const override;
    QString addDays(const QString &dateExpr, const QString &days) const override;
    QString toChar(const QString &dateExpr, const QString &oracleMask) const override;
    QString toNumber(const QString &textExpr) const override;
    QString dateLiteral(const QDate &date) const override;
    QString keyListTable() const override { return QStringLiteral("NORTA.CLAUSULA_IN"); }
    QString singleRowValue(const QString &column, const QString &fromWhere) const override;
    QString permissaoEmpresa(const QString &companyExpr) const override;
    QString concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                             const QString &entryLotExpr) const override;
    QString portugueseCase(const QString &textExpr, bool upper) const override;
    QString placeholder(const QString &name, int index) const override;
    QVariant bindValue(const TaggedValue &value) const override;
    bool typesFromValues() const override { return true; }
    // SQLite's failures in Portuguese: what is wrong with the plant file and what to do, SQLite's
    // text kept as the detail.
    QString errorMessage(const QSqlError &error) const override;
};
