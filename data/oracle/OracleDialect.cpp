/*
 * Builds the Oracle wording of the SQL fragments and session statements that differ between
 * servers. The methods keep no state and mostly splice the caller's expressions into fixed text
 * without checking or quoting them, so arguments must already be valid SQL. Only the role
 * statement checks its input, since a password cannot be a bind parameter there.
 */
#include "data/oracle/OracleDialect.h"

#include "data/DialectSupport_p.h"
#include "data/LibraryConfig.h"
#include "data/R13Error.h"
#include "data/TaggedValue.h"

const OracleDialect &OracleDialect::instance()
{
    static const OracleDialect dialect;
    return dialect;
}

std::optional<QString> OracleDialect::setRoleStatement(const QString &role, const QString &password) const
{
    if (password.isEmpty())
        throw R13Error(QStringLiteral("A senha do papel do banco de dados não está configurada "
                                      "(chave database/rolePassword de %1).")
                           .arg(LibraryConfig::filePath()));
    // The password goes into the text as a quoted identifier, which cannot hold a double quote:
    // refuse such a password rather than let it change the statement.
    for (const QChar c : password) {
        // Control characters (below 0x20, such as a line break) are refused along with the quote.
        if (c == QLatin1Char('"') || c.unicode() < 0x20)
            throw R13Error(QStringLiteral("A senha do papel do banco de dados na configuração contém "
                                          "caracteres não permitidos."));
    }
    // Both values go in with one arg call, so a password holding "%1" is not taken for a place
    // marker.
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}

QString OracleDialect::setNlsParametersStatement() const
{
    return QStringLiteral("BEGIN NORTA.SET_NLS_PARAMETERS; END;");
}

QString OracleDialect::setEmpresaStatement() const
{
    return QStringLiteral("BEGIN NORTA.PKG_NORTA.SET_EMPRESA(:empresa); END;");
}

QString OracleDialect::getEmpresa() const
{
    return QStringLiteral("NORTA.PKG_NORTA.GET_EMPRESA");
}
QString OracleDialect::databaseUser() const
{
    return QStringLiteral("USER");
}
QString OracleDialect::sysdate() const
{
    return QStringLiteral("SYSDATE");
}
QString OracleDialect::dual() const
{
    return QStringLiteral("DUAL");
}

// Oracle counts a number added to a date as days: "SYSDATE" and "7" give "SYSDATE + 7". No
// parentheses are added, so a compound argument must bring its own.
QString OracleDialect::addDays(const QString &dateExpr, const QString &days) const
{
    return dateExpr + QStringLiteral(" + ") + days;
}

QString OracleDialect::toChar(const QString &dateExpr, const QString &oracleMask) const
{
    return QStringLiteral("TO_CHAR(%1,'%2')").arg(dateExpr, oracleMask);
}

QString OracleDialect::toNumber(const QString &textExpr) const
{
    return QStringLiteral("TO_NUMBER(%1)").arg(textExpr);
}

// The Qt and Oracle masks must agree: 5 March 2024 becomes TO_DATE('05/03/2024','DD/MM/YYYY'),
// which is midnight of that day.
QString OracleDialect::dateLiteral(const QDate &date) const
{
    return QStringLiteral("TO_DATE('%1','DD/MM/YYYY')").arg(date.toString(QStringLiteral("dd/MM/yyyy")));
}

// fromWhere starts with its own FROM. Oracle yields NULL when no row matches and raises an error
// for more than one.
QString OracleDialect::singleRowValue(const QString &column, const QString &fromWhere) const
{
    return QStringLiteral("(SELECT %1 %2)").arg(column, fromWhere);
}

QString OracleDialect::permissaoEmpresa(const QString &companyExpr) const
{
    return QStringLiteral("NORTA.PERMISSAO_EMPRESA(%1)").arg(companyExpr);
}

QString OracleDialect::concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                        const QString &entryLotExpr) const
{
    return QStringLiteral("NORTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(%1, %2, %3)")
        .arg(recordIdExpr, sideExpr, entryLotExpr);
}

// The position is ignored: "empresa" gives ":empresa" wherever it stands.
QString OracleDialect::placeholder(const QString &name, int) const
{
    return QLatin1Char(':') + name;
}

QVariant OracleDialect::bindValue(const TaggedValue &value) const
{
    return commonBindValue(value);
}

// TRANSLATE pairs letters by position, so both caseLetters lists must keep the same order and
// length; for upper = true the source list is caseLetters(false) and the target caseLetters(true).
QString OracleDialect::portugueseCase(const QString &textExpr, bool upper) const
{
    // UPPER and LOWER would change every letter of the character set, not just these.
    return QStringLiteral("TRANSLATE(%1, '%2', '%3')").arg(textExpr, caseLetters(!upper), caseLetters(upper));
}
