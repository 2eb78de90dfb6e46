#pragma once

#include <QString>
#include <stdexcept>

namespace ReportEngine {

// A fault in a report's definition or production (unknown field, bad display format). The message is
// the text the user sees, in Portuguese.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ReportEngine
