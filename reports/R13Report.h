#pragma once

#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "reports/R13ColumnLayout.h"
#include "reports/R13Filter.h"

#include <QObject>

#include <functional>
#include <memory>

class MemoryTableSource;
namespace ReportEngine {
class Report;
class ReportDataSource;
}

// The deboning range of the filter starts after it ends: the run stops before anything is fetched.
class R13DeboningRangeError : public R13Error
{
public:
    R13DeboningRangeError();
};

// Report R13 with its data: the list query (Q_Relatorio into cds_Relatorio), the legend query
// (Q_Legenda into cdsLegenda), the report ppRelatorio with its column layouts, and the three band
// events that fill and adjust it while it is produced. The filter window and the headless renderer
// share it: the run's steps up to the fetched rows are prepare(); the events read the filter of
// their moment through the provider given at construction (the window's controls, or a fixed
// filter). Every statement runs on the main connection of Global_Library.
class R13Report : public QObject
{
    Q_OBJECT

public:
    using FilterProvider = std::function<R13Filter()>;
    // How prepare() reads the list's rows: all of them before it returns (printer, PDF, the rows
    // themselves), or as the report's pages ask for them, so that a preview shows its first pages
    // while the rest still comes.
    enum class Rows { AllAtOnce, AsPagesNeedThem };

    R13Report(R13Variant variant, FilterProvider filter, QObject *parent = nullptr);
    ~R13Report() override;

    R13Variant variant() const { return m_variant; }
    ReportEngine::Report &ppRelatorio() const { return *m_report; }
    MemoryTable &cds_Relatorio() const { return *m_relatorio; }
    MemoryTable &cdsLegenda() const { return *m_legenda; }
    R13ColumnLayout &colunas() { return m_colunas; }
    const R13RunValues &values() const { return m_values; }

    // The run up to the fetched rows, in this order: the production orders into key 1 of the key
    // list (MontarFiltroOP), the deboning range check (R13DeboningRangeError), the family's quarter
    // type, the chamber column, the list query, and whether the footer prints the emission date
    // (from the plant parameters of `codigoEmpresa`, the company of the chosen line). With
    // Rows::AsPagesNeedThem the list query runs when the report first asks for its rows; the run
    // then ends with finishRun().
    void prepare(const R13Filter &filter, qint32 codigoEmpresa, Rows rows = Rows::AllAtOnce);
    // Ends a run whose rows were read as the pages needed them: the list query is finalised, and
    // when the run stopped or failed before its last row the rows read are dropped, so that no part of a
    // list passes for the whole of it.
    void finishRun();

    // Runs the legend query with the filter's values into cdsLegenda.
    void openLegenda(const R13Filter &filter);

    // Produces the whole report into a PDF file; returns its page count.
    int exportPdf(const QString &fileName);

    // Band events.
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppSummaryBand1BeforePrint();

private:
    void MontarFiltroOP(const QStringList &lines);
    void resolveQuarterType(qint32 familia);
    bool readImprimiDataEmissao(qint32 codigoEmpresa) const;
    void ensureStatements();
    // The parts the list is read in for the preview (R13ListParts), from the dates of the line's orders.
    QVector<StatementPart> listParts(const R13Filter &filter) const;

    R13Variant m_variant;
    FilterProvider m_filter;
    std::unique_ptr<ReportEngine::Report> m_report;
    std::unique_ptr<MemoryTable> m_relatorio;
    std::unique_ptr<MemoryTable> m_legenda;
    std::unique_ptr<MemoryTableSource> m_relatorioSource;
    std::unique_ptr<ReportEngine::ReportDataSource> m_legendaSource;
    std::unique_ptr<SqlStatement> Q_Relatorio;
    std::unique_ptr<SqlStatement> Q_RelatorioEmPartes; // the list read in parts, for the preview
    std::unique_ptr<SqlStatement> Q_Legenda;
    std::unique_ptr<RowFetch> m_fetch; // the list's rows still coming, in a run that reads them as pages need them
    R13ColumnLayout m_colunas;
    R13RunValues m_values;
    bool m_logoLoaded = false;
};
