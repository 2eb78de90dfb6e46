#include "data/postgres/PostgresDialect.h"

#include "data/DialectSupport_p.h"
#include "data/TaggedValue.h"

#include <QDateTime>
#include <QSqlError>
#include <QStringList>

#include <cmath>

namespace {

// A number that fits the integer type of the plant's codes.
bool isWholeCode(const TaggedValue &value)
{
    if (!value.isInteger() && !value.isFloating())
        return false;
    const double number = value.toDouble();
    return std::trunc(number) == number && std::abs(number) < 2147483648.0;
}

} // namespace

const PostgresDialect &PostgresDialect::instance()
{
    static const PostgresDialect dialect;
    return dialect;
}

QStringList PostgresDialect::createKeyListStatements()
{
    // Made by the login user; the plant role the session then takes on may use it too.
    return {
        QStringLiteral("CREATE TEMPORARY TABLE clausula_in (chave integer NOT NULL, numero numeric, "
                       "data timestamp(0), caracter text)"),
        QStringLiteral("CREATE INDEX clausula_in_chave ON pg_temp.clausula_in (chave, numero)"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.clausula_in TO norta_user"),
    };
}

std::optional<QString> PostgresDialect::setRoleStatement(const QString &role, const QString &) const
{
    // A PostgreSQL role has no password of its own: the administrator grants it to the plant's
    // users, who hold no rights without it. The role name is the program's.
    // SET ROLE as a statement the driver can prepare.
    return QStringLiteral("SELECT set_config('role', '%1', false)").arg(role.toLower());
}

QString PostgresDialect::setNlsParametersStatement() const
{
    return QStringLiteral("SELECT norta.set_nls_parameters()");
}

QString PostgresDialect::setEmpresaStatement() const
{
    return QStringLiteral("SELECT norta.set_empresa(:empresa)");
}

QString PostgresDialect::getEmpresa() const
{
    return QStringLiteral("norta.get_empresa()");
}
QString PostgresDialect::databaseUser() const
{
    return QStringLiteral("UPPER(SESSION_USER)");
}
QString PostgresDialect::sysdate() const
{
    return QStringLiteral("oracle.sysdate()");
}
QString PostgresDialect::dual() const
{
    return QStringLiteral("DUAL");
}

QString PostgresDialect::addDays(const QString &dateExpr, const QString &days) const
{
    return QStringLiteral("(CAST(%1 AS timestamp) + (%2) * INTERVAL '1 day')").arg(dateExpr, days);
}

QString PostgresDialect::toChar(const QString &dateExpr, const QString &oracleMask) const
{
    return QStringLiteral("TO_CHAR(CAST(%1 AS timestamp), '%2')").arg(dateExpr, oracleMask);
}

QString PostgresDialect::toNumber(const QString &textExpr) const
{
    return QStringLiteral("CAST(%1 AS numeric)").arg(textExpr);
}

QString PostgresDialect::dateLiteral(const QDate &date) const
{
    return QStringLiteral("TIMESTAMP '%1 00:00:00'").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString PostgresDialect::singleRowValue(const QString &column, const QString &fromWhere) const
{
    // The server refuses a sub-select used as a value that answers more than one row.
    return QStringLiteral("(SELECT %1 %2)").arg(column, fromWhere);
}

QString PostgresDialect::permissaoEmpresa(const QString &companyExpr) const
{
    return QStringLiteral("norta.permissao_empresa(%1)").arg(companyExpr);
}

QString PostgresDialect::concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                          const QString &entryLotExpr) const
{
    // The plant's function as the table function it reads: the server writes that into the statement.
    return QStringLiteral("(SELECT texto FROM norta_pec.destinos_conformes(%1, %2, %3))")
        .arg(recordIdExpr, sideExpr, entryLotExpr);
}

QString PostgresDialect::placeholder(const QString &, int index) const
{
    return QStringLiteral(":p") + QString::number(index);
}

// The server gives a parameter its type when it prepares the statement. Oracle's functions of the
// orafce extension take arguments of one type where Oracle converts, so a parameter takes the type
// its value needs: a whole number the integer type of the plant's codes (whatever kind the program
// gave it), a fraction numeric, a date timestamp, a text text. A null keeps no type: the statement
// decides.
QString PostgresDialect::typedPlaceholder(const QString &placeholder, const TaggedValue &value) const
{
    QString type;
    if (value.kind() == TaggedValue::Kind::Date) {
        type = QStringLiteral("timestamp");
    } else if (value.isText()) {
        type = QStringLiteral("text");
    } else if (value.isInteger() || value.isFloating()) {
        type = isWholeCode(value) ? QStringLiteral("integer") : QStringLiteral("numeric");
    } else if (value.kind() == TaggedValue::Kind::Boolean) {
        type = QStringLiteral("integer");
    }
    return type.isEmpty() ? placeholder : QStringLiteral("CAST(%1 AS %2)").arg(placeholder, type);
}

QVariant PostgresDialect::bindValue(const TaggedValue &value) const
{
    // Whole numbers as integers, so that they meet the integer type their placeholder is cast to.
    if (isWholeCode(value))
        return qlonglong(value.toDouble());
    return textDateBindValue(value);
}

QString PostgresDialect::errorMessage(const QSqlError &error) const
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("21000"))
        return QStringLiteral("A subconsulta de uma única linha retornou mais de uma linha.");
    if (code == QLatin1String("57014"))
        return QStringLiteral("O servidor de banco de dados cancelou a consulta por exceder o tempo limite.");
    // Qt's driver gives no text at all when it finds the session already gone (a statement prepared
    // after the server ended it).
    if (error.text().trimmed().isEmpty() || code.startsWith(QLatin1String("08")) ||
        code.startsWith(QLatin1String("57P")) ||
        error.text().contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
        error.text().contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive))
        return QStringLiteral("A conexão com o servidor de banco de dados foi perdida. Tente de novo quando o "
                              "servidor estiver disponível.");
    if (code == QLatin1String("42501"))
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta consulta: %1")
            .arg(error.databaseText());
    return error.text();
}

QString PostgresDialect::portugueseCase(const QString &textExpr, bool upper) const
{
    // upper() and lower() follow the database's character type (a server made with the C locale
    // changes a to z only): the letters are translated one by one instead.
    return QStringLiteral("translate(CAST(%1 AS text), '%2', '%3')")
        .arg(textExpr, caseLetters(!upper), caseLetters(upper));
}
