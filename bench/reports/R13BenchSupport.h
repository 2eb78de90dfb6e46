#pragma once

// What the R13 benchmarks share: the median of their runs and the plant they run on.

#include "data/DatabaseConnection.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "plantdb/EmbeddedPlant.h"

#include <QVector>
#include <QString>

#include <algorithm>

namespace R13Bench {

inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The library's data module with its main connection open on a plant file made by `r13 plantdb
// create`, company 1 in force; the password comes from R13_DB_PASSWORD, never from the arguments.
class Plant
{
public:
    Plant(const QString &path, const QString &user)
    {
        FormatSettings::pinBrazilian();
        EmbeddedPlant::registerObjects();
        Global_Library = &m_library;
        DatabaseConnection &connection = *m_library.DBXConnection;
        connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
        connection.setParam(DatabaseConnection::User_Name, user);
        connection.setParam(DatabaseConnection::Password, qEnvironmentVariable("R13_DB_PASSWORD"));
        connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
        connection.open();
    }
    ~Plant() { Global_Library = nullptr; }
    Plant(const Plant &) = delete;
    Plant &operator=(const Plant &) = delete;

    DatabaseConnection &connection() const { return *m_library.DBXConnection; }

private:
    TGlobal_Library m_library;
};

} // namespace R13Bench
