#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class SqlDialect;
enum class FieldType;

// The two variants of report R13. Variant 6 has no ordering choice: its rows follow the deboning
// time, and its list has no ORDEM column.
enum class R13Variant { V6 = 6, V7 = 7 };

// The statement texts of report R13 and of its filter window. Each is one text; where the plant's
// Oracle server and the embedded database differ, it takes its fragment from the dialect.
namespace R13Sql {

// A column of the list (cds_Relatorio) and the type the table holds it as. The types are the
// report's, not decided from each run's values, so that the table reads alike whatever rows a run
// brings and can be filled while the report reads it.
struct RelatorioColumn
{
    QString name;
    FieldType type;
};
// The list's columns in the order of its statement.
QVector<RelatorioColumn> relatorioColumns(R13Variant variant);

// The list (Q_Relatorio): one row per deboning weighing of the chosen line. Parameters DATA_ABATE,
// DATA_ABATE_FINAL, DATA_INICIAL, DATA_FINAL, ID_LINHA_PRODUCAO, REFERENCIA_RASTREABILIDADE,
// ID_DESTINO_ABATE, IMPRIME_CARCACA_SEQUESTRO, FILTRAROP, FILTRAR_DATA_ABATE, FILTRAR_DATA_DESOSSA,
// and ORDENACAO in variant 7.
QString relatorio(const SqlDialect &dialect, R13Variant variant);

// The list read in parts of its first sort key, the production orders' date (a preview that shows
// its first pages while the rest still comes): the list with the conditions of one part. Besides
// the list's parameters, PARTE_INICIO and PARTE_FIM (the part takes the orders dated from its start
// to before its end), PARTE_PRIMEIRA = 1 (the part takes every date before its end) and
// PARTE_ULTIMA = 1 (every date from its start, and the orders without date, which the list puts
// last). Parts that share only their
// bounds give, one after the other, the list's rows in its order.
QString relatorioEmPartes(const SqlDialect &dialect, R13Variant variant);

// The first and last dates (PRIMEIRA, ULTIMA) of the production orders of a line (ID_LINHA_PRODUCAO).
QString datasDasOrdens();

// The legend (Q_Legenda): pieces and kilograms per habilitation and quarter type. The parameters of
// the list without ORDENACAO.
QString legenda(const SqlDialect &dialect);

// The production lines the user may choose (Q_LinhaProducao), current company's lines first.
QString linhaProducao(const SqlDialect &dialect);

// The yield families of quarter types 1 to 3 with the row 0 '<Todas>' (Q_Familia); also the
// statement of the family lookup.
QString familia(const SqlDialect &dialect);

// The statement of the habilitation lookup, with the row 0 '< Todos >'.
QString habilitacao(const SqlDialect &dialect);

// The statement of the production-order lookup: orders of deboning lines weighed between the two
// days, whole days included.
QString ordensProducao(const SqlDialect &dialect, const QDate &start, const QDate &end);

// Whether the company's reports print the emission date (parameter CODIGO_EMPRESA).
QString dataEmissao();

} // namespace R13Sql
