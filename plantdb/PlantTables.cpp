/*
 * Holds the plant's table list in one static array and offers it in two forms: a view of the
 * entries themselves and a newly built list of "schema.table" strings.
 */
#include "plantdb/PlantTables.h"

namespace {

// The order follows references, not schemas, which is why entries of one schema are split by
// another's; regrouping them could put a table before one it references.
const PlantTables::Table tables[] = {
    {"NORTA_FIS", "EMPRESA"},
    {"NORTA_FIS", "USUARIO_BANCO"},
    {"NORTA_FIS", "USUARIO_EMPRESA"},
    {"NORTA_MAT", "CAMARA"},
    {"NORTA_MAT", "ENDERECO_ALMOXARIFADO"},
    {"NORTA_PEC", "DESTINO_ABATE"},
    {"NORTA_PEC", "PARAMETROS"},
    {"NORTA_VEN", "ENTIDADE"},
    {"NORTA_VEN", "PRODUTO"},
    {"NORTA_VEN", "RECEPCAO_PRODUTO"},
    {"NORTA_PCP", "RECEPCAO_ITEM_RASTREADO"},
    {"NORTA_VEN", "ITEM_RECEPCAO_PRODUTO"},
    {"NORTA_PCP", "LINHA_PRODUCAO"},
    {"NORTA_PCP", "FAMILIA"},
    {"NORTA_PCP", "TABELA_PCP"},
    {"NORTA_PCP", "ORDEM_PRODUCAO"},
    {"NORTA_PEC", "DIA"},
    {"NORTA_PEC", "LOTE_ABATE"},
    {"NORTA_PEC", "CARCACA_PESAGEM"},
    {"NORTA_PEC", "REGISTRO_ABATE"},
    {"NORTA_PEC", "REGISTRO_ABATE_DESTINO"},
    {"NORTA_PCP", "LOTE_ENTRADA"},
    {"NORTA_PCP", "LOTE_ENTRADA_DESTINO"},
    {"NORTA_PCP", "QUARTEIO"},
    {"NORTA_PEC", "PESAGEM_DESOSSA"},
};

} // namespace

namespace PlantTables {

std::span<const Table> all()
{
    // The span points into the static array, so callers may keep it.
    return tables;
}

QStringList qualifiedNames()
{
    QStringList names;
    for (const Table &table : tables)
        names << QLatin1String(table.schema) + QLatin1Char('.') + QLatin1String(table.name);
    return names;
}

} // namespace PlantTables
