/*
 * Settles how many rows a list fetch may reach and words the refusal once it goes past. Refusals
 * are returned as an R13Error, not thrown here; one form first runs a count on the list's own
 * connection, the other needs no query.
 */
#include "reports/R13RowBudget.h"

#include "data/LibraryConfig.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "format/FormatSettings.h"

#include <QSettings>

namespace R13RowBudget {

namespace {

constexpr int defaultRows = 2000000;

// A double holds whole numbers exactly up to 2^53, so the count loses no digits.
QString count(qint64 rows)
{
    return FormatSettings::instance().formatFloat(QStringLiteral("#,0"), double(rows));
}

} // namespace

int rows()
{
    const QSettings settings(LibraryConfig::filePath(), QSettings::IniFormat);
    bool ok = false;
    const int configured = settings.value(QStringLiteral("report/maxRows")).toInt(&ok);
    // Missing or non-numeric text leaves ok false; 0 and -5 parse but fail the second test, so all
    // give 2,000,000.
    return ok && configured > 0 ? configured : defaultRows;
}

QString message(qint64 rows, int budget)
{
    return QStringLiteral("O período escolhido tem %1 linhas, mais do que as %2 que o relatório comporta na memória. "
                          "Escolha um período menor.")
        .arg(count(rows), count(budget));
}

QString messagePast(int budget)
{
    return QStringLiteral("O período escolhido tem mais de %1 linhas, mais do que o relatório comporta na memória. "
                          "Escolha um período menor.")
        .arg(count(budget));
}

R13Error refusal(const SqlStatement &list, int budget)
{
    SqlStatement counting(list.connection());
    counting.setSql(
        QStringList{QStringLiteral("SELECT COUNT(*) AS LINHAS FROM ("), list.text(), QStringLiteral(") LISTA")});
    // The wrapped text keeps the list's named parameters, so the count needs their values too.
    for (const QString &name : list.paramNames())
        counting.setParam(name, list.param(name));
    MemoryTable result;
    result.setFieldType(QStringLiteral("LINHAS"), FieldType::Integer);
    counting.open(result);
    return R13Error(message(result.fieldByName(QStringLiteral("LINHAS")).asInteger(), budget));
}

R13Error refusalPast(int budget)
{
    return R13Error(messagePast(budget));
}

} // namespace R13RowBudget
