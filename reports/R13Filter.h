#pragma once

#include "reports/R13Sql.h"

#include <QDate>
#include <QDateTime>
#include <QVector>
#include <QString>
#include <QStringList>

class SqlStatement;

// What the filter of report R13 holds: the values of the filter window's controls, or the options
// of the command line. Both turn into query parameters through the functions below, so the window
// and the headless renderer run the same report for the same filter.
struct R13Filter
{
    R13Variant variant = R13Variant::V7;

    double idLinhaProducao = 0;
    qint32 familia = 0; // code of the yield family, 0 for all
    qint32 habilitacao = 0; // ID_DESTINO_ABATE, 0 for all
    QDate dataAbate;
    QDate dataAbateFinal;
    bool filtrarDataAbate = true;
    QDateTime dataDesossaInicial;
    QDateTime dataDesossaFinal;
    bool filtrarDataDesossa = false;
    QStringList ordensProducao; // the lines of the order box, as typed
    bool camarasSequestro = true;
    int ordenacao = 0; // 0 slaughter sequence, 1 deboning time (variant 7 only)

    // Print options.
    bool exibePeso = true;
    bool exibeHorario = true;
    bool exibirLegenda = true;
    bool exibirCamara = true;
    bool exibirSisbov = true;
    QString observacao;

    // The captions the page header repeats: a description, or "<Todas>".
    QString familiaCaption = QStringLiteral("<Todas>");
    QString habilitacaoCaption = QStringLiteral("<Todas>");
};

// The values a run derives from the filter (fields of the filter window, rewritten by every run).
struct R13RunValues
{
    qint32 referencia_rastreabilidade = 0; // quarter type of the family, 0 for all
    qint16 filtrarOP = 0; // 1 when production orders restrict the list
    QString listaOPFiltro; // the orders joined by ", ", or "<Todas>"
    QVector<qint32> ordens; // the orders, for the key list
    bool ImprimiDataEmissao = false; // the footer shows the emission date and time
};

namespace R13FilterParams {

// The production orders of the order box: every non-blank line must be a whole number (surrounding
// blanks allowed). Fills filtrarOP, listaOPFiltro and ordens; throws R13Error naming the first line
// that is not a whole number.
void parseOrders(const QStringList &lines, R13RunValues &values);

// Key 1 of the key list NORTA.CLAUSULA_IN holds the orders the list is restricted to; the order
// lookup reads it as well. Replaces what the key held.
void storeOrders(const QVector<qint32> &orders);

// The days the production-order lookup offers: the deboning range's days when it is on and its
// edge holds a date (later than 30/12/1899), else from 60 months before the server's day up to it.
struct OrderLookupDays
{
    QDate start;
    QDate end;
};
OrderLookupDays orderLookupDays(bool filtrarDataDesossa, const QDateTime &dataDesossaInicial,
                                const QDateTime &dataDesossaFinal, const QDate &serverDay);

// Whether the deboning range is acceptable: off, or its start not after its end.
bool deboningRangeValid(const R13Filter &filter);

// The parameters of the list (Q_Relatorio), with the kinds the plant's statements declare.
void setRelatorio(SqlStatement &statement, const R13Filter &filter, const R13RunValues &values);

// The parameters of the legend (Q_Legenda): every number as floating point; the slaughter dates
// with their date part only.
void setLegenda(SqlStatement &statement, const R13Filter &filter, const R13RunValues &values);

} // namespace R13FilterParams
