/*
 * Keeps the message twice: as UTF-8 for what(), as QString for message().
 */
#include "data/R13Error.h"

R13Error::R13Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{}

AbortError::AbortError() : R13Error(QString())
{}
