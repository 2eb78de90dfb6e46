#pragma once

#include "data/MemoryTable.h"
#include "reports/R13Sql.h"

#include <QVector>

namespace ReportEngine {
class Report;
class ReportDataSource;
}

// The printed form of report R13 (ppRelatorio): A4 portrait, the page header with the filter
// captions, the groups by entry date, order description, order and inspection number with their
// totals, the detail line, the page footer, and the summary with the general totals, the legend box
// and (variant 7) the observation block. Every element carries its name, so the band events and the
// column layouts address it by name. Positions are millimetres; the columns stand as in the full
// layout (every optional column shown) until the column layouts move them. Variant 6 differs in
// three places: the filter captions of the page header end further left, the conformity text of a
// row is never split across pages when it fits on one, and the summary has no observation block.
namespace R13ReportLayout {

// Builds the bands and elements into an empty report; `lista` feeds the detail rows, `legenda` the
// legend box (neither owned).
void build(ReportEngine::Report &report, R13Variant variant, ReportEngine::ReportDataSource *lista,
           ReportEngine::ReportDataSource *legenda);

// The fields of the list and of the legend, for data sources not yet opened.
QStringList listaFields(R13Variant variant);
QStringList legendaFields();

// Shows the production orders of the filter (listaOPFiltro: the orders joined by ", ", or
// "<Todas>") in the page header, wrapped to the width of their box. A list longer than a few
// lines shows its leading orders and the count of the others ("101, 102 ... e mais 958 ordens"),
// so that a long list still leaves every page room for rows.
void setOrderList(ReportEngine::Report &report, const QString &listaOPFiltro);

// The caption at the left of every page footer: report/footerCaption of the configuration, or the
// module's own.
QString footerCaption();

} // namespace R13ReportLayout
