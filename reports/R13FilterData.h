#pragma once

#include "data/MemoryTable.h"
#include "reports/R13Filter.h"

#include <memory>
#include <optional>

class SqlStatement;

// A single value the filter or its run looks up by key (GetValorCampo): table, column, key column.
struct R13ValueLookup
{
    QString tabela;
    QString campo;
    QString campoChave;
};

// The lists and look-ups behind the filter of report R13: the production lines the user may choose
// (Q_LinhaProducao into cds_LinhaProducao), the yield families (Q_Familia into cdsFamilia), the
// descriptions of a family and of a habilitation, and the filter a window starts with. The filter
// window and the headless renderer share them. Statements run on the main connection of
// Global_Library.
class R13FilterData
{
public:
    R13FilterData();
    ~R13FilterData();

    MemoryTable &cds_LinhaProducao() { return m_linhas; }
    const MemoryTable &cds_LinhaProducao() const { return m_linhas; }
    MemoryTable &cdsFamilia() { return m_familias; }

    void openLinhaProducao();
    void openFamilia();

    // The company of a line of the production-line list; none when the list has no such line.
    std::optional<qint32> empresaDaLinha(double idLinhaProducao) const;

    // The filter a window starts with: both slaughter dates on the server's date, both deboning
    // bounds on the server's date and time (each read on its own), the first line of the list, the
    // family of the list's first row, every habilitation and order, the slaughter range on, the
    // deboning range off, every print option on, ordered by slaughter sequence. Opens both lists.
    R13Filter defaults(R13Variant variant);

    // The caption the filter takes for a family code or a habilitation id, as the window's exit
    // checks and the command line check them: "<Todas>" for 0 (every one), else the row's
    // DESCRICAO; none when no row matches or the code does not fit the filter's 32 bits, and the
    // filter refuses the code with familiaNaoEncontrada() or habilitacaoNaoEncontrada().
    static std::optional<QString> legendaFamilia(qint64 codigo);
    static std::optional<QString> legendaHabilitacao(qint64 id);
    static QString familiaNaoEncontrada() { return QStringLiteral("Família de Rendimento não encontrada no Sistema!"); }
    static QString habilitacaoNaoEncontrada() { return QStringLiteral("Habilitação não encontrada!"); }
    // What the captions look up, and the quarter type (REFERENCIA_RASTREABILIDADE) of a family by its
    // code, which each run looks up.
    static const R13ValueLookup &descricaoFamiliaLookup();
    static const R13ValueLookup &descricaoHabilitacaoLookup();
    static const R13ValueLookup &tipoDeQuartoLookup();

    // The statements of the filter lookups, in the main connection's dialect: the family list
    // (Q_Familia's text), the habilitations with the row '< Todos >', and the production orders of
    // deboning lines weighed between two days.
    static QString pesquisaFamilia();
    static QString pesquisaHabilitacao();
    static QString pesquisaOrdensProducao(const R13FilterParams::OrderLookupDays &days);

private:
    MemoryTable m_linhas;
    MemoryTable m_familias;
    std::unique_ptr<SqlStatement> Q_LinhaProducao;
    std::unique_ptr<SqlStatement> Q_Familia;
};
