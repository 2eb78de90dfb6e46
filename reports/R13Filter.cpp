/*
 * Turns a filled R13Filter into what the report's statements need. parseOrders reads the typed
 * production orders into an R13RunValues, storeOrders puts such a list into the database key list,
 * and setRelatorio and setLegenda bind filter and run values to the list and legend statements.
 * parseOrders has to run before the two binders, because FILTRAROP comes from the run values and
 * not from the typed lines; the quarter type is likewise expected there already. Nothing is kept
 * between calls except what storeOrders writes.
 */
#include "reports/R13Filter.h"

#include "data/DatabaseHelpers.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"

namespace {

// A day travels as a date-time at its first moment, so the value bound for a slaughter date
// carries no time of day.
TaggedValue dateParam(const QDate &date)
{
    return TaggedValue(date.startOfDay());
}

} // namespace

namespace R13FilterParams {

void parseOrders(const QStringList &lines, R13RunValues &values)
{
    // Collected in locals and copied to `values` only after the last line, so a throw leaves the
    // caller's run values as they were.
    QVector<qint32> orders;
    QStringList texts;
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        // The number is read only up to a NUL: "12<NUL> OR 1" would order 12.
        const qint32 order = text.contains(QChar(0)) ? 0 : text.toInt(&ok);
        // A sign is accepted, but text beyond 32 bits fails like a word does: "3000000000" is
        // refused. The message shows a NUL as the visible symbol U+2400, since the raw character
        // could cut the text short.
        if (!ok)
            throw R13Error(QStringLiteral("'%1' não é um número inteiro válido de ordem de produção.")
                               .arg(QString(text).replace(QChar(0), QChar(0x2400))));
        orders.append(order);
        texts.append(text);
    }
    // Duplicates and typing order are kept. The lines "12", "" and " 7 " give ordens {12, 7},
    // filtrarOP 1 and the caption "12, 7"; blank lines alone give 0 and "<Todas>".
    values.ordens = orders;
    values.filtrarOP = orders.isEmpty() ? 0 : 1;
    values.listaOPFiltro = texts.isEmpty() ? QStringLiteral("<Todas>") : texts.join(QStringLiteral(", "));
}

void storeOrders(const QVector<qint32> &orders)
{
    // The delete comes first so that orders of an earlier run or lookup do not stay in the key; an
    // empty list therefore just clears it.
    DeleteClausulaIn(1);
    for (const qint32 order : orders)
        InsertClausulaIn(1, order);
}

OrderLookupDays orderLookupDays(bool filtrarDataDesossa, const QDateTime &dataDesossaInicial,
                                const QDateTime &dataDesossaFinal, const QDate &serverDay)
{
    // An empty date edit holds the platform's day zero, 30/12/1899.
    const QDate dayZero(1899, 12, 30);
    // Each edge is judged by itself. With the range on, an empty start, an end of 10/05/2024 and a
    // server day of 15/05/2024, the lookup runs from 15/05/2019 to 10/05/2024.
    const auto edge = [&](const QDateTime &value, const QDate &fallback) {
        return filtrarDataDesossa && value.date() > dayZero ? value.date() : fallback;
    };
    return {edge(dataDesossaInicial, serverDay.addMonths(-60)), edge(dataDesossaFinal, serverDay)};
}

bool deboningRangeValid(const R13Filter &filter)
{
    // Compares date and time, so equal bounds pass while 10:00 to 09:00 on one day does not. With
    // the range off the bounds are not looked at.
    return !filter.filtrarDataDesossa || filter.dataDesossaInicial <= filter.dataDesossaFinal;
}

void setRelatorio(SqlStatement &statement, const R13Filter &filter, const R13RunValues &values)
{
    statement.setParam(QStringLiteral("DATA_ABATE"), dateParam(filter.dataAbate));
    statement.setParam(QStringLiteral("DATA_ABATE_FINAL"), dateParam(filter.dataAbateFinal));
    // The deboning bounds keep their time of day, unlike the slaughter dates above.
    statement.setParam(QStringLiteral("DATA_INICIAL"), TaggedValue(filter.dataDesossaInicial));
    statement.setParam(QStringLiteral("DATA_FINAL"), TaggedValue(filter.dataDesossaFinal));
    statement.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), filter.idLinhaProducao);
    statement.setParam(QStringLiteral("REFERENCIA_RASTREABILIDADE"), values.referencia_rastreabilidade);
    statement.setParam(QStringLiteral("ID_DESTINO_ABATE"), double(filter.habilitacao));
    statement.setParam(QStringLiteral("IMPRIME_CARCACA_SEQUESTRO"), filter.camarasSequestro ? 1.0 : 0.0);
    // An integer here but floating point in setLegenda. The two functions bind many of the same
    // names with different kinds, so a change to one cannot simply be copied to the other.
    statement.setParam(QStringLiteral("FILTRAROP"), qint32(values.filtrarOP));
    statement.setParam(QStringLiteral("FILTRAR_DATA_ABATE"), qint32(filter.filtrarDataAbate ? 1 : 0));
    statement.setParam(QStringLiteral("FILTRAR_DATA_DESOSSA"), qint32(filter.filtrarDataDesossa ? 1 : 0));
    // Bound for variant 7 alone; for variant 6 the filter's ordering is ignored.
    if (filter.variant == R13Variant::V7)
        statement.setParam(QStringLiteral("ORDENACAO"), double(filter.ordenacao));
}

void setLegenda(SqlStatement &statement, const R13Filter &filter, const R13RunValues &values)
{
    statement.setParam(QStringLiteral("IMPRIME_CARCACA_SEQUESTRO"), filter.camarasSequestro ? 1.0 : 0.0);
    statement.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), filter.idLinhaProducao);
    statement.setParam(QStringLiteral("DATA_ABATE"), dateParam(filter.dataAbate));
    statement.setParam(QStringLiteral("DATA_ABATE_FINAL"), dateParam(filter.dataAbateFinal));
    statement.setParam(QStringLiteral("DATA_INICIAL"), TaggedValue(filter.dataDesossaInicial));
    statement.setParam(QStringLiteral("DATA_FINAL"), TaggedValue(filter.dataDesossaFinal));
    statement.setParam(QStringLiteral("FILTRAROP"), double(values.filtrarOP));
    statement.setParam(QStringLiteral("FILTRAR_DATA_ABATE"), filter.filtrarDataAbate ? 1.0 : 0.0);
    statement.setParam(QStringLiteral("FILTRAR_DATA_DESOSSA"), filter.filtrarDataDesossa ? 1.0 : 0.0);
    statement.setParam(QStringLiteral("REFERENCIA_RASTREABILIDADE"), double(values.referencia_rastreabilidade));
    statement.setParam(QStringLiteral("ID_DESTINO_ABATE"), double(filter.habilitacao));
}

} // namespace R13FilterParams
