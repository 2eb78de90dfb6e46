#pragma once

#include <QString>
#include <optional>

// A PostgreSQL server named by a URL: postgresql://host[:port]/database. The URL names no password:
// passwords come from the connection text, a file or the environment. Only `r13 plantdb create`
// takes a user in the URL (the administrator it connects as).
struct ServerAddress
{
    static constexpr int defaultPort = 5432;

    QString host;
    int port = defaultPort;
    QString database;
    QString user; // empty unless the URL names one

    // True when the text is meant as a server URL (it starts with "postgresql://" or "postgres://"),
    // whether or not it is well formed.
    static bool isServerUrl(const QString &text);
    // Parses a server URL; throws R13Error with a Portuguese message naming what is wrong. A user
    // in the URL is refused unless allowUser; a password always.
    static ServerAddress parse(const QString &url, bool allowUser = false);

    // "host:port/database", for messages.
    QString displayName() const;
};
