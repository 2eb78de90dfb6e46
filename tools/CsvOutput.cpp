/*
 * Turns a memory table into CSV text, a header line and then one line per record, with `cell()`
 * choosing the text form by value type and `quoted()` protecting the separators. The text goes
 * through a QSaveFile, so the target gets its new content only when the final commit succeeds.
 */
#include "tools/CsvOutput.h"

#include "compat/QtCompat.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

// Leaves plain text alone and wraps text holding a comma, quote or line break: a,"b" becomes
// "a,""b""".
QString quoted(const QString &text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too.
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString cell(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. The
        // result never holds a comma, whatever the locale, and needs no quoting.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return quoted(value.toString());
    }
}

} // namespace

void writeCsv(const MemoryTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw R13Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    QTextStream out(&file);
    QtCompat::setUtf8(out);
    QStringList header;
    for (const QString &name : table.fieldNames())
        header << quoted(name);
    out << header.join(QLatin1Char(',')) << '\n';
    QStringList line;
    for (int row = 0; row < table.recordCount(); ++row) {
        line.clear();
        for (int column = 0; column < table.fieldCount(); ++column)
            line << cell(table.value(row, column));
        out << line.join(QLatin1Char(',')) << '\n';
    }
    // Pushes the buffered text into the file before the commit. If the stream has failed, the
    // commit is skipped and QSaveFile discards what was written.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit())
        throw R13Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
}
