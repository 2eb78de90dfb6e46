#pragma once

#include <QLoggingCategory>

// The channel that keeps the database drivers' own messages: Qt's SQL drivers' warnings (in English,
// such as "QSqlQuery::prepare: database not open") and the server's notices. They never reach the
// user's terminal or window, who gets one Portuguese message per failure; whoever looks into a fault
// enables the channel (QT_LOGGING_RULES="r13.sql.driver.debug=true") and reads them in the log that
// the program's message handler writes.
Q_DECLARE_LOGGING_CATEGORY(r13SqlDriver)

namespace DriverMessages {

// While at least one holder lives, Qt's messages pass through a handler that hands the drivers'
// messages to the channel above and every other message, unchanged, to the handler that was installed
// before. The last holder puts that handler back, so that a host which unloads the library keeps a
// handler of its own.
class Holder
{
public:
    Holder();
    ~Holder();
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
};

// True for a message of a database driver.
bool isDriverMessage(const QMessageLogContext &context, const QString &message);

// A message of the database's own client (a server's notice): into the channel.
void keep(const char *message);

} // namespace DriverMessages
