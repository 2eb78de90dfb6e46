#pragma once

#include <QDate>
#include <QString>

// The embedded plant database's demo generator: creating a plant file with demo data. Linked by the
// command-line tool, the tests and the benchmarks, never by the library.
class PlantDb
{
public:
    struct Options
    {
        int days = 30;
        int carcassesPerDay = 200;
        quint64 seed = 1;
        QDate start; // null: the period ends today
        QString dbUser; // database user to create (empty: none)
        QString dbPassword;
        bool overwrite = false; // replace an existing file
    };

    static constexpr int maxDays = 3660;
    static constexpr int maxCarcassesPerDay = 20000;

    // Writes a new plant file: schema, demo data and, when given, a database user who may see every
    // company but one. The file appears whole or not at all. Throws R13Error (Portuguese message) for
    // invalid options or an existing file without overwrite, DatabaseError when SQLite fails.
    static void create(const QString &path, const Options &options);

    // The schema and demo-data version a plant file was made with (0 for a file of another program).
    // Throws R13Error when the file cannot be read as an SQLite database.
    static int fileVersion(const QString &path);
    // The version this build makes.
    static int currentVersion();

    // The first day of a period of the given length that ends today.
    static QDate defaultStart(int days);
};
