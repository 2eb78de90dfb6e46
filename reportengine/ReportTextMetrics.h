#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringList>

// Text measures in millimetres from the fonts' design metrics, the same on every device, so that a
// report breaks its lines and pages alike on screen, on paper and in PDF. Wrapped texts are cached.
class ReportTextMetrics
{
public:
    double width(const QFont &font, const QString &text);
    // Height of one line: ascent plus descent.
    double lineHeight(const QFont &font);
    double ascent(const QFont &font);
    // The lines of `text` broken at its line breaks and wrapped at word boundaries to `widthMm` (a
    // word longer than the width is broken between characters). Empty lines are kept or dropped.
    QStringList wrap(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines);

    // A font in which one pixel is one point, for measuring.
    static QRawFont measuringFont(const QFont &font);

private:
    const QRawFont &rawFont(const QFont &font);
    double advance(const QRawFont &raw, QStringView text) const;

    QHash<QString, QRawFont> m_fonts;
    QHash<QString, QStringList> m_wrapped;
};
