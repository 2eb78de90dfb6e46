#pragma once

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "data/SqliteDialect.h"
#include "data/U_Global_Library.h"
#include "forms/U_Preview7.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportViewer.h"
#include "reports/R13Filter.h"
#include "reports/U_RMapeamentoDesossaV6.h"
#include "reports/U_RMapeamentoDesossaV7.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include "tests/fixtures/MessageBoxWatch.h"

using namespace ReportEngine;

// The small plant of r13_report_fixture.sql on the library's main connection.
namespace R13TestSupport {

class Plant
{
public:
    // A fresh copy of the plant file with the main connection open on it, company 1 in force.
    Plant()
    {
        SqliteDialect::setPlantObjects(&m_objects);
        path = m_dir.filePath(QStringLiteral("r13.db"));
        QFile::copy(templatePath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_module = new TGlobal_Library;
        Global_Library = m_module;
        DatabaseConnection &connection = *m_module->DBXConnection;
        connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
        connection.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
        connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
        connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
        connection.open();
    }
    ~Plant()
    {
        Global_Library = nullptr;
        delete m_module;
        SqliteDialect::setPlantObjects(nullptr);
    }
    Plant(const Plant &) = delete;
    Plant &operator=(const Plant &) = delete;

    DatabaseConnection &connection() const { return *m_module->DBXConnection; }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

    // The values of a key of the key list, in insertion order.
    QList<qint64> keyList(int chave) const
    {
        SqlStatement statement(connection());
        statement.setSql(QStringLiteral("SELECT NUMERO FROM NORTA.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY rowid"));
        statement.setParam(QStringLiteral("CHAVE"), qint32(chave));
        MemoryTable table;
        statement.open(table);
        QList<qint64> values;
        for (int row = 0; row < table.recordCount(); ++row)
            values << table.value(row, 0).toLongLong();
        return values;
    }

    QString path;

private:
    // The plant is built once per test program (statement by statement, so slowly) and copied.
    static QString templatePath()
    {
        static QTemporaryDir dir;
        static const QString path = PlantFixture::create(dir.path(), QStringLiteral("r13.db"),
                                                         QStringLiteral("../reports/r13_report_fixture.sql"));
        return path;
    }

    QTemporaryDir m_dir;
    FakePlantObjects m_objects;
    TGlobal_Library *m_module = nullptr;
};

// The filter of the fixture's day: line 10, slaughter on 10/03/2026, everything else as the window
// starts.
inline R13Filter fixtureFilter()
{
    R13Filter filter;
    filter.idLinhaProducao = 10;
    filter.dataAbate = QDate(2026, 3, 10);
    filter.dataAbateFinal = QDate(2026, 3, 10);
    filter.dataDesossaInicial = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    filter.dataDesossaFinal = QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59));
    return filter;
}

using ::MessageBoxWatch;

// While it lives, closes every preview window that opens once its viewer holds all its pages,
// counting them and keeping the texts of every page. The action given, if any, runs on the preview
// just before it is closed.
class PreviewWatch
{
public:
    using Action = std::function<void(TCF_Preview7 *preview, ReportViewer *viewer)>;

    explicit PreviewWatch(Action beforeClose = {})
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, beforeClose] {
            auto *preview = qobject_cast<TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            ReportViewer *viewer = preview->findChild<ReportViewer *>();
            if (viewer->isGenerating() || viewer->pageCount() == 0)
                return;
            if (beforeClose)
                beforeClose(preview, viewer);
            for (int page = 0; page < viewer->pageCount(); ++page)
                texts << viewer->document()->pageTexts(page);
            ++count;
            preview->close();
        });
        m_timer.start(10);
    }
    int count = 0;
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace R13TestSupport

// Suites whose every case runs on the filter windows of both variants take the variant as global data.
inline void addVariantRows()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("variant 7") << 7;
    QTest::newRow("variant 6") << 6;
}

// The filter window of the variant of the current global data row, not yet shown.
inline std::unique_ptr<R13FilterForm> filterWindowOfVariant()
{
    QFETCH_GLOBAL(int, variant);
    if (variant == 6)
        return std::make_unique<TF_RMapeamentoDesossaV6>();
    return std::make_unique<TF_RMapeamentoDesossaV7>();
}
