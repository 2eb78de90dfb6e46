/*
 * Declares the Oracle side of SqlDialect, a set of stateless text builders reached through one
 * shared instance. Statements and expressions come back as text for the caller to assemble and
 * run, while bindValue supplies the values that go with the placeholders.
 */
#pragma once

#include "data/SqlDialect.h"

// The plant's Oracle server: the original statement texts, run through Qt's OCI driver.
class OracleDialect : public SqlDialect
{
public:
    static const OracleDialect &instance();

    QString name() const override { return QStringLiteral("Oracle"); }
    // Gives a statement or throws R13Error when the password is empty or holds a refused
    // character; the optional is never empty here.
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
    // Parameters are told apart by name, so index has no effect on the text.
    QString placeholder(const QString &name, int index) const override;
    QVariant bindValue(const TaggedValue &value) const override;
    bool typesFromValues() const override { return false; }
};
