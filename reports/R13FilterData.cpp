/*
 * Supplies the filter's lists, captions and starting values from the database. The two lists are
 * read into memory tables by statements that are prepared once and kept, and defaults opens both
 * before it picks their first rows. empresaDaLinha searches the rows already in memory, so
 * openLinhaProducao must have run first. The captions go to the database on each call with a
 * non-zero code, and the pesquisa functions only return statement text for a lookup window to run.
 */
#include "reports/R13FilterData.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"

namespace {

// "<Todas>" for code 0; else the DESCRICAO of the row whose key is the code, when there is one and
// the code fits 32 bits.
std::optional<QString> caption(qint64 code, const R13ValueLookup &lookup)
{
    if (code == 0)
        return QStringLiteral("<Todas>");
    const TaggedValue found = GetValorCampo(lookup.tabela, lookup.campo, lookup.campoChave, QString(), code);
    // The narrowing test catches codes that would change when stored in the filter: 5000000000
    // becomes 705032704 as qint32, so it is refused even if a row was found. The form's marker for
    // an oversized number, the largest qint64, fails here too.
    if (found.isNull() || code != qint32(code))
        return std::nullopt;
    return found.toString();
}

} // namespace

R13FilterData::R13FilterData()
{
    m_linhas.setObjectName(QStringLiteral("cds_LinhaProducao"));
    m_familias.setObjectName(QStringLiteral("cdsFamilia"));
}

// Defined here, where SqlStatement is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
R13FilterData::~R13FilterData() = default;

namespace {

// Reads a list into its table, preparing its statement on the main connection at the first read.
void openList(std::unique_ptr<SqlStatement> &statement, QString (*sql)(const SqlDialect &), MemoryTable &table)
{
    // The text is built for the dialect the connection has at the first read, and later reads
    // reuse that statement.
    if (!statement) {
        DatabaseConnection &connection = mainConnection();
        statement = std::make_unique<SqlStatement>(connection);
        statement->setSql(sql(connection.dialect()));
    }
    // Runs on every call, so opening a list again reads its rows afresh into the same table.
    statement->open(table);
}

} // namespace

void R13FilterData::openLinhaProducao()
{
    openList(Q_LinhaProducao, &R13Sql::linhaProducao, m_linhas);
}

void R13FilterData::openFamilia()
{
    openList(Q_Familia, &R13Sql::familia, m_familias);
}

std::optional<qint32> R13FilterData::empresaDaLinha(double idLinhaProducao) const
{
    // An unopened list is answered like a missing line, before any field is asked for by name.
    if (!m_linhas.isActive())
        return std::nullopt;
    const int id = m_linhas.fieldByName(QStringLiteral("id_linha_producao")).index();
    const int empresa = m_linhas.fieldByName(QStringLiteral("codigo_empresa")).index();
    for (int row = 0; row < m_linhas.recordCount(); ++row) {
        if (m_linhas.value(row, id).toDouble() == idLinhaProducao)
            return qint32(m_linhas.value(row, empresa).toLongLong());
    }
    return std::nullopt;
}

R13Filter R13FilterData::defaults(R13Variant variant)
{
    R13Filter filter;
    filter.variant = variant;
    filter.dataAbate = GetDataServidor().date();
    filter.dataAbateFinal = GetDataServidor().date();
    filter.dataDesossaFinal = GetDataServidor();
    filter.dataDesossaInicial = GetDataServidor();

    openLinhaProducao();
    // With an empty list the id stays 0, the same value the form gives when no line is chosen.
    if (!m_linhas.isEmpty())
        filter.idLinhaProducao =
            m_linhas.value(0, m_linhas.fieldByName(QStringLiteral("id_linha_producao")).index()).toDouble();
    openFamilia();
    // Read by position: the family statement must keep the code as its first column. An empty list
    // leaves 0, which stands for all families.
    if (!m_familias.isEmpty())
        filter.familia = qint32(m_familias.value(0, 0).toLongLong());
    return filter;
}

std::optional<QString> R13FilterData::legendaFamilia(qint64 codigo)
{
    return caption(codigo, descricaoFamiliaLookup());
}

std::optional<QString> R13FilterData::legendaHabilitacao(qint64 id)
{
    return caption(id, descricaoHabilitacaoLookup());
}

const R13ValueLookup &R13FilterData::descricaoFamiliaLookup()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const R13ValueLookup lookup{QStringLiteral("NORTA_PCP.FAMILIA"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("CODIGO_FAMILIA")};
    return lookup;
}

const R13ValueLookup &R13FilterData::descricaoHabilitacaoLookup()
{
    static const R13ValueLookup lookup{QStringLiteral("NORTA_PEC.DESTINO_ABATE"), QStringLiteral("DESCRICAO"),
                                       QStringLiteral("ID_DESTINO_ABATE")};
    return lookup;
}

const R13ValueLookup &R13FilterData::tipoDeQuartoLookup()
{
    static const R13ValueLookup lookup{QStringLiteral("norta_pcp.familia"),
                                       QStringLiteral("referencia_rastreabilidade"), QStringLiteral("codigo_familia")};
    return lookup;
}

QString R13FilterData::pesquisaFamilia()
{
    return R13Sql::familia(mainConnection().dialect());
}

QString R13FilterData::pesquisaHabilitacao()
{
    return R13Sql::habilitacao(mainConnection().dialect());
}

QString R13FilterData::pesquisaOrdensProducao(const R13FilterParams::OrderLookupDays &days)
{
    // Both days become part of the text itself, so the statement has to be built anew whenever the
    // range changes.
    return R13Sql::ordensProducao(mainConnection().dialect(), days.start, days.end);
}
