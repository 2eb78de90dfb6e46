#include "data/ConnectionText.h"

ConnectionText::ConnectionText(const QString &text) : m_text(text)
{}

std::optional<QString> ConnectionText::find(const QString &key) const
{
    // Lines are cut by hand: a regular expression matches nothing in a text that is not valid UTF-16
    // (a lone surrogate), which would make the whole text one line.
    qsizetype start = 0;
    while (start <= m_text.size()) {
        qsizetype end = start;
        while (end < m_text.size() && m_text.at(end) != QLatin1Char('\r') && m_text.at(end) != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(m_text).mid(start, end - start);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && line.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).toString();
        if (end + 1 < m_text.size() && m_text.at(end) == QLatin1Char('\r') && m_text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return std::nullopt;
}
