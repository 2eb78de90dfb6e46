/*
 * Runs the report in two stages. prepare() turns the filter into statement parameters and either
 * reads the whole list or sets up a fetch that reads it in parts; the beforePrint handlers then
 * ask for the filter again and fill in captions, visibility and the legend. m_values carries what
 * prepare() worked out (orders, quarter type, issue-date switch) to the handlers, so prepare() has
 * to come before printing. The tables feed the layout through their sources, and a fetch still in
 * use must be ended before the list table is reused.
 */
#include "reports/R13Report.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportRegion.h"
#include "reportengine/ReportSubReport.h"
#include "reportengine/ReportTextElements.h"
#include "reports/MemoryTableSource.h"
#include "reports/R13FilterData.h"
#include "reports/R13ListParts.h"
#include "reports/R13ReportLayout.h"
#include "reports/R13RowBudget.h"

using ReportEngine::Report;
using ReportEngine::ReportBand;
using ReportEngine::ReportDocument;
using ReportEngine::ReportElement;
using ReportEngine::ReportImage;
using ReportEngine::ReportLabel;
using ReportEngine::ReportMemo;
namespace ReportOutput = ReportEngine::ReportOutput;

R13DeboningRangeError::R13DeboningRangeError() : R13Error(QStringLiteral("Data Final maior do que a data Inicial !"))
{}

// Members are initialized in the order the class declares them. The sources and m_colunas are
// built from the two tables and the report, so those three must be declared first.
R13Report::R13Report(R13Variant variant, FilterProvider filter, QObject *parent)
    : QObject(parent), m_variant(variant), m_filter(std::move(filter)), m_report(std::make_unique<Report>()),
      m_relatorio(std::make_unique<MemoryTable>()), m_legenda(std::make_unique<MemoryTable>()),
      m_relatorioSource(std::make_unique<MemoryTableSource>(*m_relatorio, R13ReportLayout::listaFields(variant))),
      m_legendaSource(std::make_unique<MemoryTableSource>(*m_legenda, R13ReportLayout::legendaFields())),
      m_colunas(*m_report)
{
    m_relatorio->setObjectName(QStringLiteral("cds_Relatorio"));
    // A list that exceeds this budget makes the open throw RowBudgetExceeded, which prepare()
    // turns into a refusal.
    m_relatorio->setRowBudget(R13RowBudget::rows());
    m_legenda->setObjectName(QStringLiteral("cdsLegenda"));
    for (const R13Sql::RelatorioColumn &column : R13Sql::relatorioColumns(variant))
        m_relatorio->setFieldType(column.name, column.type);
    for (const char *weight : {"PESO_TRASEIRO", "PESO_DIANTEIRO", "PESO_PA", "PESO_CLASSIFICACAO"})
        m_legenda->setFieldType(QString::fromLatin1(weight), FieldType::Float);

    m_report->setFormatSettings(FormatSettings::instance());
    R13ReportLayout::build(*m_report, variant, m_relatorioSource.get(), m_legendaSource.get());
    connect(m_report.get(), &Report::beforePrint, this, &R13Report::ppRelatorioBeforePrint);
    connect(m_report->pageHeaderBand(), &ReportBand::beforePrint, this, &R13Report::ppHeaderBand1BeforePrint);
    connect(m_report->summaryBand(), &ReportBand::beforePrint, this, &R13Report::ppSummaryBand1BeforePrint);
}

R13Report::~R13Report() = default;

// Creates the three statements at the first run, so building the report object needs no
// connection. Q_Relatorio stands for all three in the test, and their SQL keeps the dialect of
// that first call.
void R13Report::ensureStatements()
{
    if (Q_Relatorio)
        return;
    DatabaseConnection &connection = mainConnection();
    Q_Relatorio = std::make_unique<SqlStatement>(connection);
    Q_Relatorio->setSql(R13Sql::relatorio(connection.dialect(), m_variant));
    Q_RelatorioEmPartes = std::make_unique<SqlStatement>(connection);
    Q_RelatorioEmPartes->setSql(R13Sql::relatorioEmPartes(connection.dialect(), m_variant));
    Q_Legenda = std::make_unique<SqlStatement>(connection);
    Q_Legenda->setSql(R13Sql::legenda(connection.dialect()));
}

// The parsing comes first because it fills the orders that are then stored. prepare() calls this
// ahead of the range check, so the orders are stored even when the range is refused.
void R13Report::MontarFiltroOP(const QStringList &lines)
{
    R13FilterParams::parseOrders(lines, m_values);
    R13FilterParams::storeOrders(m_values.ordens);
}

// Family 0 means no family and gives quarter type 0. Otherwise the type is looked up by the family
// code, and m_values changes only once a whole number has been read.
void R13Report::resolveQuarterType(qint32 familia)
{
    if (familia == 0) {
        m_values.referencia_rastreabilidade = 0;
        return;
    }
    const R13ValueLookup &lookup = R13FilterData::tipoDeQuartoLookup();
    const TaggedValue found = GetValorCampo(lookup.tabela, lookup.campo, lookup.campoChave, QString(), familia);
    if (found.isNull())
        return; // the family is gone: the quarter type of the last run stays
    bool ok = false;
    // The value is converted through its text, so "2" gives 2, while an empty text or "2.5" fails
    // and ends the run with the message below.
    const qint32 type = found.toString().toInt(&ok);
    if (!ok)
        throw R13Error(QStringLiteral("A família de rendimento %1 não tem o tipo de quarto (referência de "
                                      "rastreabilidade) cadastrado. Escolha outra família ou corrija o "
                                      "cadastro da família.")
                           .arg(familia));
    m_values.referencia_rastreabilidade = type;
}

// Only a value of exactly 1 prints the issue date; a company without a row, a null or another
// number leaves it out.
bool R13Report::readImprimiDataEmissao(qint32 codigoEmpresa) const
{
    SqlStatement query(mainConnection());
    query.setSql(R13Sql::dataEmissao());
    query.setParam(QStringLiteral("codigo_empresa"), double(codigoEmpresa));
    MemoryTable table;
    query.open(table);
    if (table.isEmpty())
        return false;
    const MemoryField &field = table.fieldByName(QStringLiteral("data_emissao_relatorio"));
    return !field.isNull() && field.asFloat() == 1;
}

// Readies one run. The checks that can refuse the filter come before the tables are closed, so a
// refused run leaves the legend's rows, and a list that was read whole, as they were.
void R13Report::prepare(const R13Filter &filter, qint32 codigoEmpresa, Rows rows)
{
    // The fetch of the last run works on the same table and statement, so it has to go before
    // either is used again.
    finishRun();
    ensureStatements();
    MontarFiltroOP(filter.ordensProducao);
    if (!R13FilterParams::deboningRangeValid(filter))
        throw R13DeboningRangeError();
    resolveQuarterType(filter.familia);
    m_colunas.AjustarColunaCamara(filter.exibirCamara);

    m_relatorio->close();
    m_legenda->close();
    if (rows == Rows::AllAtOnce) {
        // This statement reads every row here, so a list over the budget is refused before
        // anything prints.
        R13FilterParams::setRelatorio(*Q_Relatorio, filter, m_values);
        try {
            Q_Relatorio->open(*m_relatorio);
        } catch (const RowBudgetExceeded &exceeded) {
            throw R13RowBudget::refusal(*Q_Relatorio, exceeded.budget());
        }
    }
    m_values.ImprimiDataEmissao = readImprimiDataEmissao(codigoEmpresa);
    if (rows == Rows::AsPagesNeedThem) {
        R13FilterParams::setRelatorio(*Q_RelatorioEmPartes, filter, m_values);
        // The filter's parameters are set once, before the fetch is made; the bounds that differ
        // from part to part come from listParts(). m_fetch owns the fetch and the source only
        // points to it.
        m_fetch = std::make_unique<RowFetch>(*Q_RelatorioEmPartes, *m_relatorio, listParts(filter));
        m_relatorioSource->setFetch(m_fetch.get());
    }
}

// Splits the list by the dates of the line's first and last orders. With orders from 1 to 10 March
// and no date filter, the bounds are 2, 4, 8 and 11 March, which makes five parts: up to the 2nd,
// 2nd to 4th, 4th to 8th, 8th to 11th, and from the 11th on.
QVector<StatementPart> R13Report::listParts(const R13Filter &filter) const
{
    SqlStatement query(mainConnection());
    query.setSql(R13Sql::datasDasOrdens());
    query.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), filter.idLinhaProducao);
    MemoryTable dates;
    dates.setFieldType(QStringLiteral("PRIMEIRA"), FieldType::DateTime);
    dates.setFieldType(QStringLiteral("ULTIMA"), FieldType::DateTime);
    query.open(dates);
    return R13ListParts::plan(filter, dates.fieldByName(QStringLiteral("PRIMEIRA")).asDateTime().date(),
                              dates.fieldByName(QStringLiteral("ULTIMA")).asDateTime().date());
}

// Ends a fetch by parts; without one it does nothing. A list read to its end stays in the table,
// but a partial one is closed so that it cannot pass for the whole list.
void R13Report::finishRun()
{
    if (!m_fetch)
        return;
    // Completeness is asked while the fetch still exists, and the source lets go of its pointer
    // before the fetch is destroyed.
    const bool whole = m_fetch->isComplete();
    m_relatorioSource->setFetch(nullptr);
    m_fetch.reset();
    if (!whole)
        m_relatorio->close();
}

// Takes the filter given now, but the orders and quarter type that the last prepare() left in
// m_values.
void R13Report::openLegenda(const R13Filter &filter)
{
    ensureStatements();
    m_legenda->close();
    R13FilterParams::setLegenda(*Q_Legenda, filter, m_values);
    Q_Legenda->open(*m_legenda);
}

// Does not read the list itself: it prints what the last prepare() set up and returns the number
// of pages made.
int R13Report::exportPdf(const QString &fileName)
{
    const std::unique_ptr<ReportDocument> document =
        ReportOutput::producePdf(*m_report, fileName, QStringLiteral("R13 - Mapeamento de Quartos Desossados"));
    return document->pageCount();
}

void R13Report::ppRelatorioBeforePrint()
{
    const R13Filter filter = m_filter();
    auto *logo = m_report->element<ReportImage>(QStringLiteral("ppImage1"));
    if (logo->isVisible() && !m_logoLoaded) {
        // Set before the load, so the logo is asked for once even if loading it fails. A hidden
        // logo leaves the flag unset, and a later print can still load it.
        m_logoLoaded = true;
        logo->setImage(GetLogotipo());
    }
    R13ReportLayout::setOrderList(*m_report, m_values.listaOPFiltro);
    m_colunas.AjustarColunas(filter.exibePeso, filter.exibeHorario, filter.exibirSisbov);
    // A layout without this region, as when the variant has no observation, gives null and is
    // skipped. Text of blanks alone hides the region.
    if (auto *observacao = m_report->element(QStringLiteral("ppRegionObservacao"))) {
        observacao->setVisible(!filter.observacao.trimmed().isEmpty());
        m_report->element<ReportMemo>(QStringLiteral("ppMemoObservacao"))->setText(filter.observacao);
    }
}

// Fills the header from the filter as it stands when the header prints. Only the issue-date switch
// comes from prepare().
void R13Report::ppHeaderBand1BeforePrint()
{
    const R13Filter filter = m_filter();
    const FormatSettings &format = FormatSettings::instance();
    m_report->element(QStringLiteral("ppLabelEmissao"))->setVisible(m_values.ImprimiDataEmissao);
    m_report->element(QStringLiteral("ppSystemVariableEmissao"))->setVisible(m_values.ImprimiDataEmissao);
    m_report->element<ReportLabel>(QStringLiteral("ppLbFamilia"))->setText(filter.familiaCaption);
    m_report->element<ReportLabel>(QStringLiteral("ppLbProcedencia"))->setText(filter.habilitacaoCaption);

    m_report->element(QStringLiteral("ppLabel18"))->setVisible(filter.filtrarDataAbate);
    // The texts are emptied when the filter is off, or the dates of an earlier print would remain.
    m_report->element<ReportLabel>(QStringLiteral("ppLblDataAbate"))
        ->setText(filter.filtrarDataAbate ? format.dateToStr(filter.dataAbate) : QString());
    m_report->element<ReportLabel>(QStringLiteral("ppLblDataAbateFinal"))
        ->setText(filter.filtrarDataAbate ? format.dateToStr(filter.dataAbateFinal) : QString());

    QString deboning;
    if (filter.filtrarDataDesossa) {
        const auto text = [&](const QDateTime &value) {
            // Without times, a range within one day shows the same date at both ends.
            return filter.exibeHorario ? format.dateTimeToStr(value) : format.dateToStr(value.date());
        };
        deboning = text(filter.dataDesossaInicial) + QStringLiteral(" à ") + text(filter.dataDesossaFinal);
    }
    m_report->element<ReportLabel>(QStringLiteral("ppLblEntradaDesossaInicio"))->setText(deboning);
}

// Reads the legend only when the summary is about to print, so a run without it costs no query.
// Visibility is set on both paths because an earlier print may have left it otherwise; a legend
// without rows is hidden.
void R13Report::ppSummaryBand1BeforePrint()
{
    const R13Filter filter = m_filter();
    ReportElement *legend = m_report->element(QStringLiteral("ppSubReport1"));
    if (!filter.exibirLegenda) {
        legend->setVisible(false);
        return;
    }
    openLegenda(filter);
    legend->setVisible(!m_legenda->isEmpty());
}
