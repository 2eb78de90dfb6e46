/*
 * Opens SQLite connections for tests, either in memory with the plant file attached under five
 * schema names or directly on a file, and runs SQL on them. Qt keeps each connection under its
 * name, so callers must drop their QSqlDatabase copies and queries before closeConnection().
 * Failures are logged with qWarning; scalar() then gives an invalid QVariant and runScript()
 * false, while a failed ATTACH still returns the open connection.
 */
#include "PlantTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>
#include <QtDebug>

namespace PlantTest {

QSqlDatabase attachPlant(const QString &connectionName, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    // Must be set before open(). It lets ATTACH read a "file:" name as a URI; otherwise "?mode=ro"
    // would not be understood as an option.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open()) {
        qWarning() << db.lastError().text();
        return db;
    }
    // Encoding keeps a blank, "?" or "#" in the path from being read as URI syntax: "planta
    // demo.db" becomes "planta%20demo.db". The slashes stay as they are.
    const QString uri = QStringLiteral("file:")
                        + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"))
                        + QStringLiteral("?mode=ro");
    for (const char *schema : {"NORTA_FIS", "NORTA_PCP", "NORTA_PEC", "NORTA_MAT", "NORTA_VEN"}) {
        QSqlQuery attach(db);
        // A file name can be bound as a value, a schema name cannot, so the latter is put into the
        // text.
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(schema)));
        attach.addBindValue(uri);
        if (!attach.exec())
            qWarning() << attach.lastError().text();
    }
    return db;
}

QSqlDatabase openFile(const QString &connectionName, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        qWarning() << db.lastError().text();
    // Test files are thrown away: no waiting for the disk after each statement.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    return db;
}

void closeConnection(const QString &connectionName)
{
    {
        // Passing false avoids opening a closed connection just to close it. The inner block ends
        // the handle's life first, because removeDatabase() warns when a copy is still in use.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QVariant scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qWarning() << query.lastError().text() << sql;
        return QVariant();
    }
    if (!query.next()) {
        qWarning() << "no row:" << sql;
        return QVariant();
    }
    return query.value(0);
}

bool runScript(QSqlDatabase &db, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "cannot read" << path;
        return false;
    }
    QString statement;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        // Only a ";" that ends the line closes a statement; with a comment after it, the next line
        // would join the same statement.
        if (!line.trimmed().endsWith(QLatin1Char(';')))
            continue;
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            qWarning() << query.lastError().text() << statement;
            return false;
        }
        statement.clear();
    }
    // Text left over here means the last statement had no closing ";" and was not run.
    return statement.trimmed().isEmpty();
}

QString dump(QSqlDatabase &db, const QStringList &skipColumns)
{
    QStringList tables;
    QSqlQuery list(db);
    list.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                             "ORDER BY name"));
    while (list.next())
        tables << list.value(0).toString();

    QString out;
    for (const QString &table : tables) {
        out += QStringLiteral("== %1\n").arg(table);
        QSqlQuery rows(db);
        // Without an order SQLite may return rows in any sequence, and equal files could give
        // different texts.
        rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
        while (rows.next()) {
            const QSqlRecord record = rows.record();
            for (int i = 0; i < record.count(); ++i) {
                if (skipColumns.contains(record.fieldName(i)))
                    continue;
                const QVariant value = rows.value(i);
                // NULL is marked so that it differs from an empty text, and bytes are written as
                // hexadecimal digits.
                out += value.isNull() ? QStringLiteral("<null>")
                                      : value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                                 : value.toString();
                out += QLatin1Char('|');
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace PlantTest
