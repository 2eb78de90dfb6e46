#include "reports/R13ListParts.h"

#include <algorithm>

namespace {

StatementPart part(bool first, const QDate &start, const QDate &end, bool last)
{
    return {{QStringLiteral("PARTE_PRIMEIRA"), TaggedValue(qint32(first ? 1 : 0))},
            {QStringLiteral("PARTE_INICIO"), TaggedValue(start.startOfDay())},
            {QStringLiteral("PARTE_FIM"), TaggedValue(end.startOfDay())},
            {QStringLiteral("PARTE_ULTIMA"), TaggedValue(qint32(last ? 1 : 0))}};
}

} // namespace

namespace R13ListParts {

QVector<StatementPart> plan(const R13Filter &filter, const QDate &firstOrder, const QDate &lastOrder)
{
    QDate start = firstOrder;
    QDate end = lastOrder;
    const auto narrow = [&](const QDate &from, const QDate &to) {
        start = std::max(start, from);
        end = std::min(end, to);
    };
    if (filter.filtrarDataAbate)
        narrow(filter.dataAbate, filter.dataAbateFinal);
    if (filter.filtrarDataDesossa)
        narrow(filter.dataDesossaInicial.date(), filter.dataDesossaFinal.date());

    // Each bound ends a part and starts the next: start + 1, + 3, + 7 ... days, up to the end, and
    // the day after the end. A part between two bounds reaches just its own orders' rows; the parts
    // open at one end (before the first bound, from the last) find theirs among the filter's rows,
    // and the last of them usually finds none.
    QVector<QDate> bounds;
    if (start.isValid() && end.isValid()) {
        for (qint64 days = 1; start.addDays(days) <= end; days = days * 2 + 1)
            bounds << start.addDays(days);
        if (!bounds.isEmpty() && bounds.last() <= end)
            bounds << end.addDays(1);
    }
    if (bounds.isEmpty()) {
        const QDate unread(2000, 1, 1); // a part open at both ends reads neither bound
        return {part(true, unread, unread, true)};
    }

    QVector<StatementPart> parts;
    QDate from = start;
    for (const QDate &bound : bounds) {
        parts << part(parts.isEmpty(), from, bound, false);
        from = bound;
    }
    parts << part(false, from, from, true);
    return parts;
}

} // namespace R13ListParts
