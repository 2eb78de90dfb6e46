#pragma once

// What a fixture's size guard says when it fails: the test case, what the fixture should have given
// it, and the rows it gave, so that a filter bound the wrong way shows itself in the message.

#include "data/MemoryTable.h"

#include <QStringList>
#include <QTest>

// "case 'tag': expected; it gave N row(s)" and the first rows, one per line.
inline QByteArray caseAndRows(const QString &expected, const QStringList &rows, int shown = 8)
{
    const char *tag = QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction();
    QStringList lines{
        QStringLiteral("case '%1': %2; it gave %3 row(s)").arg(QString::fromUtf8(tag), expected).arg(rows.size())};
    for (qsizetype row = 0; row < rows.size() && row < shown; ++row)
        lines << QStringLiteral("  ") + rows.at(row);
    if (rows.size() > shown)
        lines << QStringLiteral("  ...");
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// The rows of a table, each as its values in the library-wide formats joined by "|".
inline QStringList rowTexts(MemoryTable &table)
{
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (int field = 0; field < table.fieldCount(); ++field)
            values << table.field(field).asString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
