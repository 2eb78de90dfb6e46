#pragma once

#include <QString>
#include <stdexcept>

// Errors raised inside the library. The message is the text the user sees (Portuguese, UTF-8);
// exports catch them at the C boundary and keep the message as the library's last error.
class R13Error : public std::runtime_error
{
public:
    explicit R13Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A failure reported by the database or its driver; the message is the driver's.
class DatabaseError : public R13Error
{
public:
    using R13Error::R13Error;
};

// A silent abort: a check that has already told the user what is wrong ends the action with no
// second message.
class AbortError : public R13Error
{
public:
    AbortError();
};

// A statement stopped on the user's request (DatabaseConnection::setProgressHandler): the action
// ends with no message.
class StatementInterrupted : public AbortError
{
public:
    using AbortError::AbortError;
};
