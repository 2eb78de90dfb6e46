#pragma once

#include <QString>
#include <optional>

// The connection text handed to DBSyncXE: key=value lines separated by CR LF, LF or CR.
// A line matches a key when the text before its first "=" equals the key without regard to letter
// case; nothing is trimmed; the value is everything after the first "="; the first matching line
// wins; a missing key yields an empty value.
class ConnectionText
{
public:
    explicit ConnectionText(const QString &text);

    // The value of the first line whose key matches, or nothing when no line does.
    std::optional<QString> find(const QString &key) const;
    // The value, empty when the key is missing.
    QString value(const QString &key) const { return find(key).value_or(QString()); }

    QString serverName() const { return value(QStringLiteral("SERVER NAME")); }
    QString userName() const { return value(QStringLiteral("USER NAME")); }
    QString password() const { return value(QStringLiteral("PASSWORD")); }
    QString defaultCompany() const { return value(QStringLiteral("DEFAULT COMPANY")); }

private:
    QString m_text;
};
