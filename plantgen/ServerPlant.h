#pragma once

#include <QString>

struct ServerAddress;

// The plant on a PostgreSQL server: the five plant schemas with the tables, keys and indexes of the
// embedded plant file, the plant's database-side objects as server functions, the role NORTA_USER
// (a role without login and without password, which the plant's users must be granted and take on
// after connecting), and the plant's database user as a login of the server.
namespace ServerPlant {

struct Target
{
    // The server and database, and the administrator the work is done as (user in the URL; the
    // password from PGPASSWORD, as PostgreSQL's own tools take it).
    const ServerAddress *admin = nullptr;
    QString dbUser; // the plant's database user to create or update (empty: none)
    QString dbPassword; // that user's password; it reaches the server only as a SCRAM verifier
    bool overwrite = false; // replace a plant already in the database
};

// Copies a plant file into the server database in bulk (COPY), creating the database when it
// does not exist, then makes the indexes, the plant's objects, the role and the user. Everything
// in the database is made in one transaction: on failure it is left as it was. Throws R13Error
// with a Portuguese message.
void load(const QString &plantFile, const Target &target);

} // namespace ServerPlant
