#include "data/ConnectionText.h"

#include <QRegularExpression>

ConnectionText::ConnectionText(const QString &text) : m_text(text)
{}

std::optional<QString> ConnectionText::find(const QString &key) const
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = m_text.split(lineEnd);
    for (const QString &line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && line.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}
