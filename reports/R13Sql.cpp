#include "reports/R13Sql.h"

#include "data/MemoryTable.h"
#include "data/SqlDialect.h"
#include "reports/R13QueryTuning.h"

#include <QStringList>

namespace {

QString lines(const QStringList &parts)
{
    return parts.join(QLatin1Char('\n'));
}

// Whose slaughter date a branch filters on: the carcass's (slaughter record) or the entry lot's.
enum class SlaughterDateOf { Carcass, EntryLot };

// Conditions and values shared by the branches of the list and the selects of the legend. The
// aliases are those of each branch: R the slaughter record, Q the quartering, PD the weighing,
// LE the entry lot, LP the line, EMP the company, PR the plant parameters, DA the habilitation.
class Fragments
{
public:
    // With `inParts`, the list's branches take only the production orders of one part of the dates
    // (orderDatePart).
    explicit Fragments(const SqlDialect &dialect, bool inParts = false)
        : d(dialect), t(R13QueryTuning::of(dialect)), m_inParts(inParts)
    {}

    // The slaughter days; the last counts up to 0.99999 of a day after its midnight.
    QString slaughterDays() const { return "BETWEEN :DATA_ABATE AND " + d.addDays(":DATA_ABATE_FINAL", "0.99999"); }

    QString slaughterRange(const QString &slaughterDate) const
    {
        return "(((:FILTRAR_DATA_ABATE = 1) AND " + slaughterDate + " " + slaughterDays() +
               ") OR (:FILTRAR_DATA_ABATE = 0))";
    }

    // The deboning range, both ends exact date-times.
    static QString deboningRange()
    {
        return "(((:FILTRAR_DATA_DESOSSA = 1) AND (PD.DATA_MOVIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL)) OR "
               "(:FILTRAR_DATA_DESOSSA = 0))";
    }

    // The quarter type; 0 takes every family, also those without quarter type.
    QString quarterType(const QString &type) const
    {
        return d.nvl(type, "0") + " = " + d.unlessZero(":REFERENCIA_RASTREABILIDADE", d.nvl(type, "0"));
    }

    // The legend's quarter-type test leaves families without quarter type out.
    QString legendQuarterType() const
    {
        return "F.REFERENCIA_RASTREABILIDADE = " +
               d.unlessZero(":REFERENCIA_RASTREABILIDADE", "F.REFERENCIA_RASTREABILIDADE");
    }

    QString habilitation(const QString &da) const
    {
        return da + ".ID_DESTINO_ABATE = " + d.unlessZero(":ID_DESTINO_ABATE", da + ".ID_DESTINO_ABATE");
    }

    // Carcasses in sequestration chambers print only when asked; a row without chamber passes.
    QString sequestration(const QString &ca) const
    {
        return "((:IMPRIME_CARCACA_SEQUESTRO = 1) OR (:IMPRIME_CARCACA_SEQUESTRO = 0 AND " + unsequestered(ca) + "))";
    }

    // The chamber is no sequestration chamber; a row without chamber passes.
    QString unsequestered(const QString &ca) const { return d.nvl(ca + ".TIPO_CAMARA", "'X'") + " <> 'S'"; }

    // The production orders of the filter travel through key 1 of the key list.
    QString productionOrders(const QString &pcp) const
    {
        return "(((:FILTRAROP = 1) AND (" + pcp + ".ID_TABELA_PCP IN (SELECT NUMERO FROM " + d.keyListTable() +
               " WHERE CHAVE = 1))) OR (:FILTRAROP = 0))";
    }

    // The inspection text: the line's own inspection number and place when it has both, else the
    // company's number with the line's place or the company's city and state.
    static QString inspection(const QString &lp, const QString &emp)
    {
        return "'Serviço de Inspeção Federal - ' || CASE WHEN " + lp + ".SIF IS NOT NULL AND " + lp +
               ".LOCAL_PRODUCAO IS NOT NULL THEN " + lp + ".SIF || ' - ' || " + lp + ".LOCAL_PRODUCAO ELSE (NVL(" +
               emp + ".SIF, '') || ' - ' || NVL(" + lp + ".LOCAL_PRODUCAO, (NVL(" + emp +
               ".CIDADE, '') || '-' || NVL(" + emp + ".UF, '')))) END";
    }

    // The part of the list being read: the production orders dated from the part's start to before
    // its end. The first part takes every date before its end, the last every date from its start and
    // the orders without date, which the list puts last.
    static QString orderDatePart(const QString &op)
    {
        return "(:PARTE_PRIMEIRA = 1 OR " + op + ".DATA >= :PARTE_INICIO OR " + op + ".DATA IS NULL) AND (" +
               ":PARTE_ULTIMA = 1 OR " + op + ".DATA < :PARTE_FIM)";
    }

    // The part's condition on the orders under the alias, in a read in parts; else nothing.
    QString partOf(const QString &op) const { return m_inParts ? " AND " + orderDatePart(op) : QString(); }

    static QString lineText(const QString &lp)
    {
        return "'(' || " + lp + ".ID_LINHA_PRODUCAO || ') ' || " + lp + ".DESCRICAO";
    }

    QString orderText(const QString &pcp, const QString &slaughterDate) const
    {
        return pcp + ".ID_TABELA_PCP || ' ' || " + pcp + ".DESCRICAO || ' - Abate: ' || " + d.dateText(slaughterDate);
    }

    static QString quarterName(const QString &f)
    {
        return "DECODE(" + f + ".REFERENCIA_RASTREABILIDADE, 1, 'TRASEIRO', 2, 'PONTA DE AGULHA', 3, 'DIANTEIRO')";
    }

    static QString sideLetter(const QString &side) { return "DECODE(" + side + ", 1, 'A', 2, 'B')"; }

    static QString chamberText(const QString &ca)
    {
        return "NVL(" + ca + ".NUMERO_CAMARA, '') || ' - ' || NVL(" + ca + ".DESCRICAO, '')";
    }

    // The habilitation shown: with a Chile classification on the carcass, the acronym, a hyphen and
    // the classification of the weighed side.
    static QString shownHabilitation(const QString &side)
    {
        return "CASE WHEN (R.CLASSIFICACAO_CHILE_A IS NOT NULL) OR (R.CLASSIFICACAO_CHILE_B IS NOT NULL) "
               "THEN DA.SIGLA || '-' || NVL(DECODE(" +
               side + ", 1, R.CLASSIFICACAO_CHILE_A, 2, R.CLASSIFICACAO_CHILE_B), '') ELSE DA.SIGLA END";
    }

    // The conformity text, cut to 100 characters: per side where the plant keeps habilitation per
    // side, for both sides ('AB') elsewhere or without plant parameters.
    QString conformity(const QString &record, const QString &side, const QString &pr) const
    {
        const QString sideText =
            "DECODE(NVL(" + pr + ".UTILIZA_DESCLASSIFICACAO_BANDA, 0), 1, " + sideLetter(side) + ", 'AB')";
        return "SUBSTR(" + d.concatenaDestino(record, sideText, "LE.ID_LOTE_ENTRADA") + ", 1, 100)";
    }

    // Variant 7's last column, the order key: the branch's sequence, or the deboning date and time as
    // the number YYYYMMDDHH24MISS, which follows the time across days and months.
    void addOrderKey(QStringList &select, R13Variant variant, const QString &sequence,
                     const QString &columnName = QString()) const
    {
        if (variant != R13Variant::V7)
            return;
        select.last() += QLatin1Char(',');
        select << "       CASE WHEN NVL(:ORDENACAO, 0) = 0 THEN " + sequence + " ELSE " +
                      d.dateTimeNumber("PD.DATA_MOVIMENTO") + " END" + columnName;
    }

    // The storage address of a carcass piece: per side where the plant keeps sides apart, else the
    // carcass's; when empty, the carcass's or else the piece's own (quartering or weighing).
    static QString storageAddress(const QString &side, const QString &fallback)
    {
        return "NVL(DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0), 1, DECODE(" + side +
               ", 1, R.ID_ENDERECO_ALMOXARIFADO, R.ID_ENDERECO_ALMOXARIFADO_B), R.ID_ENDERECO_ALMOXARIFADO), "
               "NVL(R.ID_ENDERECO_ALMOXARIFADO, " +
               fallback + ".ID_ENDERECO_ALMOXARIFADO))";
    }

    // The legend writes the storage rule of quartered carcasses its own way.
    static QString legendStorageAddress()
    {
        return "NVL(DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0), 1, DECODE(Q.BANDA, 1, "
               "R.ID_ENDERECO_ALMOXARIFADO, R.ID_ENDERECO_ALMOXARIFADO_B), NVL(R.ID_ENDERECO_ALMOXARIFADO, "
               "Q.ID_ENDERECO_ALMOXARIFADO)), R.ID_ENDERECO_ALMOXARIFADO)";
    }

    // The habilitation of a carcass piece: the entry lot's; else the final habilitation of the
    // weighed side (per side) or of the carcass; else the slaughter lot's.
    static QString pieceHabilitation(const QString &side)
    {
        return "NVL(LE.PROCEDENCIA, NVL(DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0), 1, DECODE(" + side +
               ", 1, R.PROCEDENCIA_FINAL, R.PROCEDENCIA_FINAL_B), R.PROCEDENCIA_FINAL), L.ID_DESTINO_ABATE))";
    }

    // A quartering row matches a weighing by slaughter record and entry lot, and by side when the
    // weighing records one: both sides of a carcass may go into one entry lot.
    QString quarteringOfWeighing(const QString &q) const
    {
        return q + ".ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE AND " +
               t.decidedJoinConditions(q + ".ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA AND (PD.BANDA IS NULL OR " + q +
                                       ".BANDA = PD.BANDA)");
    }

    // The order tables of the line and their production orders, read by their keys from the
    // weighing. The key without index (a unary plus, the same number on every database, where the
    // dialect writes one) keeps the embedded planner from reaching the tables through the line's index
    // and the orders through the table's: it would then go through the reached weighings once per
    // table or order of the line, a cost that grows with the square of a long range.
    QStringList ordersOfLine(const QString &pcp) const
    {
        return {"  JOIN NORTA_PCP.TABELA_PCP " + pcp + " ON " + t.joinKeyWithoutIndex(pcp + ".ID_LINHA_PRODUCAO") +
                    " = LP.ID_LINHA_PRODUCAO",
                "  JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON " + t.joinKeyWithoutIndex("OP.ID_TABELA_PCP") + " = " + pcp +
                    ".ID_TABELA_PCP"};
    }

    // Sources of the carcass branches, from the line down to the habilitation. `quartered` joins
    // the quartering row (branch 1) or requires there is none (branch 2).
    QString carcassSources(bool quartered, const QString &storage, const QString &habilitation, bool secondLine) const
    {
        QStringList from{
            "  FROM NORTA_PCP.LINHA_PRODUCAO LP",
            "  JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA",
        };
        from << ordersOfLine("PCP")
             << QStringList{
                    "  JOIN NORTA_PCP.FAMILIA F ON F.ID_FAMILIA = PCP.ID_FAMILIA",
                    "  JOIN NORTA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO",
                    "  JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA",
                    "  JOIN NORTA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE"
                    " AND R.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA",
                };
        if (secondLine)
            from << "  JOIN NORTA_PCP.LINHA_PRODUCAO LP2 ON LP2.ID_LINHA_PRODUCAO = PCP.ID_LINHA_PRODUCAO";
        if (quartered)
            from << "  JOIN NORTA_PCP.QUARTEIO Q ON " + quarteringOfWeighing("Q");
        from << "  JOIN NORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
             << "  JOIN NORTA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM"
             << "  LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"
             << "  LEFT JOIN NORTA_PEC.DIA DIA ON DIA.ID_DIA = R.ID_DIA"
             << "  JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = " + storage
             << "  LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA"
             << "  JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = " + habilitation;
        return lines(from);
    }

    // The weighing has no quartering row; most have one, so the test is made as the weighings are read.
    QString unquartered() const
    {
        return "   AND " +
               t.rowFilter("NOT EXISTS (SELECT 1 FROM NORTA_PCP.QUARTEIO Q WHERE " + quarteringOfWeighing("Q") + ")");
    }

    // The weighings a run starts from: those of the carcasses (or entry lots) of the slaughter range
    // when that range is on; else those of the deboning range; else those of the chosen orders;
    // else every weighing of the line. Each arm runs only under its switches and reaches its rows
    // through an index on the filter's column, so that a day costs the same on a plant that keeps
    // years of history. The set only narrows where the branch starts: each row still passes every
    // condition of the branch, which implies that its weighing is in the set, so the rows are the
    // same as without it.
    QString reachedWeighings(SlaughterDateOf slaughterDateOf) const
    {
        const bool ofCarcass = slaughterDateOf == SlaughterDateOf::Carcass;
        const QString slaughtered =
            ofCarcass
                ? "SELECT RX.ID_REGISTRO_ABATE FROM NORTA_PEC.REGISTRO_ABATE RX WHERE RX.DATA_ABATE " + slaughterDays()
                : "SELECT LEX.ID_LOTE_ENTRADA FROM NORTA_PCP.LOTE_ENTRADA LEX WHERE LEX.DATA_ABATE " + slaughterDays();
        const QString orders = "SELECT OPX.ID_ORDEM_PRODUCAO FROM NORTA_PCP.ORDEM_PRODUCAO OPX ";
        const QString boundedPartOfRange =
            "((:FILTRAR_DATA_ABATE = 1 OR :FILTRAR_DATA_DESOSSA = 1) AND :PARTE_PRIMEIRA = 0 AND :PARTE_ULTIMA = 0)";
        R13QueryTuning::ReachPath bySlaughter{
            ":FILTRAR_DATA_ABATE = 1", ofCarcass ? "ID_REGISTRO_ABATE" : "ID_LOTE_ENTRADA", slaughtered, {}};
        R13QueryTuning::ReachPath byDeboning{":FILTRAR_DATA_ABATE = 0 AND :FILTRAR_DATA_DESOSSA = 1",
                                             "DATA_MOVIMENTO",
                                             {},
                                             ":DATA_INICIAL AND :DATA_FINAL"};
        R13QueryTuning::ReachPath byOrders{":FILTRAR_DATA_ABATE = 0 AND :FILTRAR_DATA_DESOSSA = 0 AND :FILTRAROP = 1",
                                           "ID_ORDEM_PRODUCAO",
                                           orders + "WHERE OPX.ID_TABELA_PCP IN (SELECT NUMERO FROM " +
                                               d.keyListTable() + " WHERE CHAVE = 1)" + partOf("OPX"),
                                           {}};
        // Every weighing of the line, which each branch's joins from the line down to the weighing
        // already require. In a read in parts, the chosen orders and the line's orders are those of
        // the part.
        const QString everyFilterOff = ":FILTRAR_DATA_ABATE = 0 AND :FILTRAR_DATA_DESOSSA = 0 AND :FILTRAROP = 0";
        R13QueryTuning::ReachPath byLine{m_inParts ? "((" + everyFilterOff + ") OR " + boundedPartOfRange + ")"
                                                   : everyFilterOff,
                                         "ID_ORDEM_PRODUCAO",
                                         orders +
                                             "JOIN NORTA_PCP.TABELA_PCP PCPX ON PCPX.ID_TABELA_PCP = OPX.ID_TABELA_PCP"
                                             " WHERE PCPX.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO" +
                                             partOf("OPX"),
                                         {},
                                         true};
        // In a read in parts with a date range on, a part between two dates reaches the weighings
        // of its own orders of the line (above), which are the rows it may take; a part open at one
        // end reaches the range's weighings through the range's index, and only those of the
        // part's orders go on.
        if (m_inParts) {
            for (R13QueryTuning::ReachPath *path : {&bySlaughter, &byDeboning}) {
                path->guard += " AND (:PARTE_PRIMEIRA = 1 OR :PARTE_ULTIMA = 1)";
                path->keptColumn = "ID_ORDEM_PRODUCAO";
                path->keptValues =
                    "SELECT OPP.ID_ORDEM_PRODUCAO FROM NORTA_PCP.ORDEM_PRODUCAO OPP WHERE " + orderDatePart("OPP");
            }
        }
        return t.reachedRows("PD", "NORTA_PEC.PESAGEM_DESOSSA", {bySlaughter, byDeboning, byOrders, byLine});
    }

    // Conditions every branch applies, on its own slaughter date, line alias and order alias.
    QString commonConditions(SlaughterDateOf slaughterDateOf, const QString &lp, const QString &pcp,
                             const QString &quarterTypeTest) const
    {
        const QString slaughterDate = slaughterDateOf == SlaughterDateOf::Carcass ? "R.DATA_ABATE" : "LE.DATA_ABATE";
        QStringList conditions{
            " WHERE " + reachedWeighings(slaughterDateOf),
            "   AND " + lp + ".ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
            "   AND " + slaughterRange(slaughterDate),
            "   AND " + deboningRange(),
            "   AND " + quarterTypeTest,
            "   AND " + habilitation("DA"),
            "   AND " + sequestration("CA"),
            "   AND " + productionOrders(pcp),
        };
        if (m_inParts)
            conditions << "  " + partOf("OP");
        return lines(conditions);
    }

    // The received pieces: products received from other plants, weighed on entry to deboning.
    // They match their quartering rows by entry lot alone.
    QString receivedSources(bool withParameters) const
    {
        QStringList from{
            "  FROM NORTA_PCP.LINHA_PRODUCAO LP",
            "  JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA",
        };
        from << ordersOfLine("T")
             << QStringList{
                    "  JOIN NORTA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO",
                    "  JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA",
                    "  JOIN NORTA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA",
                    "  JOIN NORTA_VEN.ITEM_RECEPCAO_PRODUTO IR ON " +
                        t.joinOnSparseKey("IR.ID_ITEM_RECEPCAO_PRODUTO = LE.ID_ITEM_RECEPCAO_PRODUTO",
                                          "LE.ID_ITEM_RECEPCAO_PRODUTO"),
                    "  LEFT JOIN NORTA_PCP.RECEPCAO_ITEM_RASTREADO RIR"
                    " ON RIR.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO",
                    "  JOIN NORTA_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO",
                    "  JOIN NORTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = RP.ID_ENTIDADE",
                    "  JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = RP.ID_DESTINO_ABATE",
                    "  JOIN NORTA_VEN.PRODUTO PRO ON PRO.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO",
                };
        if (withParameters)
            from << "  LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA";
        from << "  LEFT JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = "
                "LE.ID_ENDERECO_ALMOXARIFADO"
             << "  LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA";
        return lines(from);
    }

    // The quarter type of a received piece: type 4 counts as a hindquarter (1).
    static QString pieceType() { return "DECODE(PRO.TIPO_PECA, 4, 1, PRO.TIPO_PECA)"; }

    const SqlDialect &d;
    const R13QueryTuning &t; // the fragments written for the database's planner

private:
    bool m_inParts;
};

// Branch 1: quartered carcasses. Branch 2: carcasses without quartering.
QString carcassBranch(const Fragments &f, bool quartered, R13Variant variant)
{
    const QString side = quartered ? "Q.BANDA" : "PD.BANDA";
    const QString fallback = quartered ? "Q" : "PD";
    QStringList select{
        "SELECT OP.DATA DATA_ENTRADA,",
        "       " + Fragments::quarterName("F") + " DESCRICAO,",
        "       PCP.ID_TABELA_PCP OP,",
        "       " + f.orderText("PCP", "R.DATA_ABATE") + " OP_DESCRICAO,",
        "       " + Fragments::lineText("LP") + " LINHA_PRODUCAO_OP,",
        "       " + Fragments::inspection("LP", "EMP") + " SIF,",
        "       F.REFERENCIA_RASTREABILIDADE REFERENCIA_RASTREABILIDADE,",
        "       R.DATA_ABATE DATA_ABATE,",
        "       R.SEQUENCIA_ABATE SEQUENCIA_ABATE,",
        "       " + Fragments::sideLetter(side) + " BANDA,",
        "       R.ID_ENDERECO_ALMOXARIFADO ID_ENDERECO_ALMOXARIFADO,",
        "       CA.NUMERO_CAMARA CAMARA,",
        "       " + Fragments::chamberText("CA") + " DESCRICAO_CAMARA,",
        "       L.SEQUENCIA LOTE,",
        "       NVL(DIA.NUMERO_DIA, R.NUMERO_BRINCO) NUMERO_DIA,",
        "       PD.PESO PESO,",
        "       DA.CLASSIFICACAO_RASTREABILIDADE CLASSIFICACAO_RASTREABILIDADE,",
        "       " + Fragments::shownHabilitation(side) + " DESTINO,",
        "       LP.ID_LINHA_PRODUCAO ID_LINHA_PRODUCAO,",
        "       " + Fragments::lineText("LP") + " LINHA_PRODUCAO,",
        "       TRIM(" + f.d.databaseUser() + ") USUARIO,",
        "       " + f.d.nullNumber() + " ID_LOTE_ENTRADA,",
        "       EMP.SIF CODIGO_SIF,",
        "       " + f.conformity("R.ID_REGISTRO_ABATE", side, "PR") + " STATUS,",
        "       " + f.d.timeText("PD.DATA_MOVIMENTO") + " HORARIO_DESOSSA,",
        "       PD.DATA_MOVIMENTO DATA_MOVIMENTO,",
        "       R.CLASSIFICACAO_CHILE_A CLASSIFICACAO_CHILE_A,",
        "       R.CLASSIFICACAO_CHILE_B CLASSIFICACAO_CHILE_B",
    };
    f.addOrderKey(select, variant, "R.SEQUENCIA_ABATE", " ORDEM");
    select << f.carcassSources(quartered, Fragments::storageAddress(side, fallback), Fragments::pieceHabilitation(side),
                               false)
           << f.commonConditions(SlaughterDateOf::Carcass, "LP", "PCP", f.quarterType("F.REFERENCIA_RASTREABILIDADE"));
    if (!quartered)
        select << f.unquartered();
    return lines(select);
}

// Branch 3: entry lots weighed by piece, whose weighings have no slaughter record. They take the
// domestic-market habilitation.
QString pieceWeighedBranch(const Fragments &f, R13Variant variant)
{
    QStringList select{
        "SELECT DISTINCT OP.DATA,",
        "       " + Fragments::quarterName("F") + ",",
        "       PCP.ID_TABELA_PCP,",
        "       " + f.orderText("PCP", "LE.DATA_ABATE") + ",",
        "       " + Fragments::lineText("LP2") + ",",
        "       " + Fragments::inspection("LP2", "EMP") + ",",
        "       F.REFERENCIA_RASTREABILIDADE,",
        "       LE.DATA_ABATE,",
        "       " + f.d.nullNumber() + ",",
        "       " + Fragments::sideLetter("Q.BANDA") + ",",
        "       LE.ID_ENDERECO_ALMOXARIFADO,",
        "       CA.NUMERO_CAMARA,",
        "       " + Fragments::chamberText("CA") + ",",
        "       " + f.d.nullNumber() + ",",
        "       NULL,",
        "       PD.PESO,",
        "       DA.CLASSIFICACAO_RASTREABILIDADE,",
        "       DA.SIGLA,",
        "       LP2.ID_LINHA_PRODUCAO,",
        "       " + Fragments::lineText("LP2") + ",",
        "       TRIM(" + f.d.databaseUser() + "),",
        "       LE.ID_LOTE_ENTRADA,",
        "       EMP.SIF,",
        "       " + f.conformity("Q.ID_REGISTRO_ABATE", "Q.BANDA", "PR") + ",",
        "       " + f.d.timeText("PD.DATA_MOVIMENTO") + ",",
        "       PD.DATA_MOVIMENTO,",
        "       NULL,",
        "       NULL",
    };
    f.addOrderKey(select, variant, "0");
    select
        << "  FROM NORTA_PCP.LINHA_PRODUCAO LP2"
        << "  JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP2.CODIGO_EMPRESA"
        << "  JOIN NORTA_PCP.TABELA_PCP PCP ON PCP.ID_LINHA_PRODUCAO = LP2.ID_LINHA_PRODUCAO"
        << "  JOIN NORTA_PCP.FAMILIA F ON F.ID_FAMILIA = PCP.ID_FAMILIA"
        << "  JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = PCP.ID_TABELA_PCP"
        << "  JOIN NORTA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"
        << "  JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
        << "  JOIN NORTA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
        << "  LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"
        << "  LEFT JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO"
        << "  LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA"
        << "  JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = " +
               f.d.singleRowValue(
                   "DS.ID_DESTINO_ABATE",
                   "FROM NORTA_PEC.DESTINO_ABATE DS WHERE DS.TIPO_DESTINO = 'P' AND DS.MERCADO_INTERNO = 1")
        << f.commonConditions(SlaughterDateOf::EntryLot, "LP2", "PCP", f.quarterType("F.REFERENCIA_RASTREABILIDADE"))
        << "   AND Q.FORMA_PESAGEM = 'P'"
        << "   AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL"
        << "   AND PD.ID_REGISTRO_ABATE IS NULL";
    return lines(select);
}

// Branch 4: received products.
QString receivedBranch(const Fragments &f, R13Variant variant)
{
    QStringList select{
        "SELECT OP.DATA,",
        "       CASE WHEN PRO.TIPO_PECA IN (1, 4) THEN 'TRASEIRO' WHEN PRO.TIPO_PECA = 2 THEN 'PA'"
        " WHEN PRO.TIPO_PECA = 3 THEN 'DIANTEIRO' ELSE PRO.CODIGO_PRODUTO || '-' || PRO.DESCRICAO END,",
        "       T.ID_TABELA_PCP,",
        "       " + f.orderText("T", "LE.DATA_ABATE") + ",",
        "       " + Fragments::lineText("LP") + ",",
        "       " + Fragments::inspection("LP", "EMP") + ",",
        "       " + Fragments::pieceType() + ",",
        "       LE.DATA_ABATE,",
        "       RIR.SEQUENCIA_ABATE,",
        "       " + Fragments::sideLetter("Q.BANDA") + ",",
        "       LE.ID_ENDERECO_ALMOXARIFADO,",
        "       CA.NUMERO_CAMARA,",
        "       " + Fragments::chamberText("CA") + ",",
        "       RIR.SEQUENCIA_LOTE_TRANSFERENCIA,",
        "       RIR.DIA,",
        "       PD.PESO,",
        "       DA.CLASSIFICACAO_RASTREABILIDADE,",
        "       DA.SIGLA,",
        "       LP.ID_LINHA_PRODUCAO,",
        "       " + Fragments::lineText("LP") + ",",
        "       TRIM(" + f.d.databaseUser() + "),",
        "       LE.ID_LOTE_ENTRADA,",
        "       RIR.SIF,",
        "       " + f.conformity("Q.ID_REGISTRO_ABATE", "Q.BANDA", "PR") + ",",
        "       " + f.d.timeText("PD.DATA_MOVIMENTO") + ",",
        "       PD.DATA_MOVIMENTO,",
        "       NULL,",
        "       NULL",
    };
    f.addOrderKey(select, variant, "RIR.SEQUENCIA_ABATE");
    select << f.receivedSources(true)
           << f.commonConditions(SlaughterDateOf::EntryLot, "LP", "T",
                                 f.quarterType(f.d.nvl(Fragments::pieceType(), "1")));
    return lines(select);
}

// The legend's carcass selects (1: quartered, 2: without quartering): every weighing row yields
// the pieces and kilograms of its habilitation and of its habilitation and quarter type.
QString legendCarcassSelect(const Fragments &f, bool quartered, int origin)
{
    const QString side = quartered ? "Q.BANDA" : "PD.BANDA";
    const QString storage = quartered ? Fragments::legendStorageAddress() : Fragments::storageAddress(side, "PD");
    const QString byHabilitation = "PARTITION BY DA.CLASSIFICACAO_RASTREABILIDADE, DA.DESCRICAO";
    const QString byQuarterType = byHabilitation + ", F.REFERENCIA_RASTREABILIDADE";
    QStringList select{
        "SELECT COUNT(R.SEQUENCIA_ABATE) OVER (" + byHabilitation + ") QUANTIDADE_CLASSIFICACAO,",
        "       SUM(PD.PESO) OVER (" + byHabilitation + ") PESO_CLASSIFICACAO,",
        "       COUNT(R.SEQUENCIA_ABATE) OVER (" + byQuarterType + ") QUANTIDADE_REFERENCIA,",
        "       SUM(PD.PESO) OVER (" + byQuarterType + ") PESO_REFERENCIA,",
        "       DA.CLASSIFICACAO_RASTREABILIDADE CLASSIFICACAO_RASTREABILIDADE,",
        "       DA.SIGLA || ' - ' || DA.DESCRICAO DESCRICAO_DESTINO,",
        "       F.REFERENCIA_RASTREABILIDADE REFERENCIA_RASTREABILIDADE,",
        "       F.REFERENCIA_RASTREABILIDADE JANELA_REFERENCIA,",
        "       " + QString::number(origin) + " ORIGEM",
        f.carcassSources(quartered, storage, Fragments::pieceHabilitation(side), true),
        f.commonConditions(SlaughterDateOf::Carcass, "LP", "PCP", f.legendQuarterType()),
    };
    if (!quartered)
        select << f.unquartered();
    return lines(select);
}

// The legend's received-piece selects: 3 when carcasses in sequestration chambers print, 4 (the
// same without those chambers) when they do not. Pieces without type count as hindquarters, in a
// window of their own.
QString legendReceivedSelect(const Fragments &f, bool withSequestration)
{
    const QString byHabilitation = "PARTITION BY DA.CLASSIFICACAO_RASTREABILIDADE, DA.DESCRICAO";
    const QString byQuarterType = byHabilitation + ", " + Fragments::pieceType();
    QStringList select{
        "SELECT COUNT(LE.ID_LOTE_ENTRADA) OVER (" + byHabilitation + "),",
        "       SUM(PD.PESO) OVER (" + byHabilitation + "),",
        "       COUNT(NVL(RIR.SEQUENCIA_ABATE, 1)) OVER (" + byQuarterType + "),",
        "       SUM(PD.PESO) OVER (" + byQuarterType + "),",
        "       DA.CLASSIFICACAO_RASTREABILIDADE,",
        "       DA.SIGLA || ' - ' || DA.DESCRICAO,",
        "       NVL(" + Fragments::pieceType() + ", 1),",
        "       " + Fragments::pieceType() + ",",
        QString("       %1").arg(withSequestration ? 3 : 4),
        f.receivedSources(false),
        f.commonConditions(SlaughterDateOf::EntryLot, "LP", "T", f.quarterType(f.d.nvl(Fragments::pieceType(), "1"))),
    };
    select << (withSequestration ? QString("   AND :IMPRIME_CARCACA_SEQUESTRO = 1")
                                 : "   AND " + f.unsequestered("CA") + "\n   AND :IMPRIME_CARCACA_SEQUESTRO = 0");
    return lines(select);
}

QString listText(const SqlDialect &dialect, R13Variant variant, bool inParts)
{
    const Fragments f(dialect, inParts);
    // Rows follow the slaughter day (its date part), so that one production order's rows stay
    // together when slaughter records carry a time of day. Variant 7 then takes the order key;
    // variant 6 the deboning date and time, then the slaughter sequence.
    const QString slaughterDay = dialect.toChar("DATA_ABATE", "YYYY-MM-DD");
    const QStringList order = variant == R13Variant::V7 ? QStringList{"ORDEM", "BANDA"}
                                                        : QStringList{"DATA_MOVIMENTO", "SEQUENCIA_ABATE", "BANDA"};
    QStringList columns;
    for (const R13Sql::RelatorioColumn &column : R13Sql::relatorioColumns(variant))
        columns << column.name;
    return f.t.orderedRows(lines({
                               carcassBranch(f, true, variant),
                               "UNION ALL",
                               carcassBranch(f, false, variant),
                               "UNION ALL",
                               pieceWeighedBranch(f, variant),
                               "UNION ALL",
                               receivedBranch(f, variant),
                           }),
                           columns, QStringList{"DATA_ENTRADA", slaughterDay, "DESCRICAO", "OP", "CODIGO_SIF"} + order);
}

} // namespace

namespace R13Sql {

QVector<RelatorioColumn> relatorioColumns(R13Variant variant)
{
    using T = FieldType;
    QVector<RelatorioColumn> columns{
        {"DATA_ENTRADA", T::DateTime},
        {"DESCRICAO", T::Text},
        {"OP", T::Integer},
        {"OP_DESCRICAO", T::Text},
        {"LINHA_PRODUCAO_OP", T::Text},
        {"SIF", T::Text},
        {"REFERENCIA_RASTREABILIDADE", T::Integer},
        {"DATA_ABATE", T::DateTime},
        {"SEQUENCIA_ABATE", T::Integer},
        {"BANDA", T::Text},
        {"ID_ENDERECO_ALMOXARIFADO", T::Integer},
        {"CAMARA", T::Integer},
        {"DESCRICAO_CAMARA", T::Text},
        {"LOTE", T::Integer},
        {"NUMERO_DIA", T::Text},
        {"PESO", T::Float},
        {"CLASSIFICACAO_RASTREABILIDADE", T::Text},
        {"DESTINO", T::Text},
        {"ID_LINHA_PRODUCAO", T::Integer},
        {"LINHA_PRODUCAO", T::Text},
        {"USUARIO", T::Text},
        {"ID_LOTE_ENTRADA", T::Integer},
        {"CODIGO_SIF", T::Integer},
        {"STATUS", T::Text},
        {"HORARIO_DESOSSA", T::Text},
        {"DATA_MOVIMENTO", T::DateTime},
        {"CLASSIFICACAO_CHILE_A", T::Text},
        {"CLASSIFICACAO_CHILE_B", T::Text},
    };
    if (variant == R13Variant::V7)
        columns.append({"ORDEM", T::Integer});
    return columns;
}

QString relatorio(const SqlDialect &dialect, R13Variant variant)
{
    return listText(dialect, variant, false);
}

QString relatorioEmPartes(const SqlDialect &dialect, R13Variant variant)
{
    return listText(dialect, variant, true);
}

QString datasDasOrdens()
{
    return lines({
        "SELECT MIN(OP.DATA) PRIMEIRA, MAX(OP.DATA) ULTIMA",
        "  FROM NORTA_PCP.ORDEM_PRODUCAO OP",
        "  JOIN NORTA_PCP.TABELA_PCP PCP ON PCP.ID_TABELA_PCP = OP.ID_TABELA_PCP",
        " WHERE PCP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO",
    });
}

QString legenda(const SqlDialect &dialect)
{
    const Fragments f(dialect);
    // The middle level spreads each habilitation's figures over the three quarter types and keeps
    // one row per window; the outer level adds them up per habilitation. Rows of different selects
    // and of different windows stay apart even when their figures coincide.
    return lines({
        "SELECT SUM(T.QUANTIDADE_TRASEIRO) QUANTIDADE_TRASEIRO,",
        "       SUM(T.QUANTIDADE_DIANTEIRO) QUANTIDADE_DIANTEIRO,",
        "       SUM(T.QUANTIDADE_PA) QUANTIDADE_PA,",
        "       SUM(T.PESO_TRASEIRO) PESO_TRASEIRO,",
        "       SUM(T.PESO_DIANTEIRO) PESO_DIANTEIRO,",
        "       SUM(T.PESO_PA) PESO_PA,",
        "       T.PESO_CLASSIFICACAO PESO_CLASSIFICACAO,",
        "       T.QUANTIDADE_CLASSIFICACAO QUANTIDADE_CLASSIFICACAO,",
        "       T.CLASSIFICACAO_RASTREABILIDADE CLASSIFICACAO_RASTREABILIDADE,",
        "       T.DESCRICAO_DESTINO DESCRICAO_DESTINO",
        "  FROM (SELECT DECODE(TMP.REFERENCIA_RASTREABILIDADE, 1, TMP.QUANTIDADE_REFERENCIA, 0) QUANTIDADE_TRASEIRO,",
        "               DECODE(TMP.REFERENCIA_RASTREABILIDADE, 3, TMP.QUANTIDADE_REFERENCIA, 0) QUANTIDADE_DIANTEIRO,",
        "               DECODE(TMP.REFERENCIA_RASTREABILIDADE, 2, TMP.QUANTIDADE_REFERENCIA, 0) QUANTIDADE_PA,",
        "               DECODE(TMP.REFERENCIA_RASTREABILIDADE, 1, TMP.PESO_REFERENCIA, 0) PESO_TRASEIRO,",
        "               DECODE(TMP.REFERENCIA_RASTREABILIDADE, 3, TMP.PESO_REFERENCIA, 0) PESO_DIANTEIRO,",
        "               DECODE(TMP.REFERENCIA_RASTREABILIDADE, 2, TMP.PESO_REFERENCIA, 0) PESO_PA,",
        "               TMP.PESO_CLASSIFICACAO, TMP.QUANTIDADE_CLASSIFICACAO,",
        "               TMP.CLASSIFICACAO_RASTREABILIDADE, TMP.DESCRICAO_DESTINO, TMP.ORIGEM",
        "          FROM (",
        legendCarcassSelect(f, true, 1),
        "UNION ALL",
        legendCarcassSelect(f, false, 2),
        "UNION ALL",
        legendReceivedSelect(f, true),
        "UNION ALL",
        legendReceivedSelect(f, false),
        "               ) TMP",
        "         GROUP BY TMP.QUANTIDADE_CLASSIFICACAO, TMP.PESO_CLASSIFICACAO, TMP.QUANTIDADE_REFERENCIA,",
        "                  TMP.PESO_REFERENCIA, TMP.CLASSIFICACAO_RASTREABILIDADE, TMP.DESCRICAO_DESTINO,",
        "                  TMP.REFERENCIA_RASTREABILIDADE, TMP.JANELA_REFERENCIA, TMP.ORIGEM) T",
        " GROUP BY T.DESCRICAO_DESTINO, T.CLASSIFICACAO_RASTREABILIDADE, T.PESO_CLASSIFICACAO,",
        "          T.QUANTIDADE_CLASSIFICACAO, T.ORIGEM",
        " ORDER BY T.DESCRICAO_DESTINO, T.ORIGEM",
    });
}

QString linhaProducao(const SqlDialect &dialect)
{
    return lines({
        "select /*PRG#8429*/ * from (",
        "select l.id_linha_producao, l.codigo_empresa, l.descricao,",
        "       decode(l.codigo_empresa, " + dialect.getEmpresa() + ", 1, 2) campo_ordem",
        "  from norta_pcp.linha_producao l, norta_fis.empresa e",
        " where l.codigo_empresa = e.codigo_empresa",
        "   AND l.Ativa = 1",
        "   AND " + dialect.permissaoEmpresa("e.codigo_empresa") + " = 1",
        "   AND l.tipo_processo in ('M','D')",
        ") linhas",
        "order by campo_ordem, descricao",
    });
}

QString familia(const SqlDialect &dialect)
{
    return lines({
        "select * from (",
        "select codigo_familia \"Código\", descricao \"Descrição\", ativo",
        "  from norta_pcp.familia",
        " where referencia_rastreabilidade in (1,2,3)",
        "union",
        "select 0, '<Todas>', 0 from " + dialect.dual(),
        ") familias",
        "order by 1",
    });
}

QString habilitacao(const SqlDialect &dialect)
{
    // The lookup lists the rows as the union gives them: by code, then text.
    return dialect.unionInColumnOrder(
        lines({
            "SELECT ID_DESTINO_ABATE \"Código\", SIGLA || ' - ' || DESCRICAO \"Descrição\", ATIVO",
            "  FROM NORTA_PEC.DESTINO_ABATE",
            "UNION",
            "SELECT 0 \"Código\", '< Todos >' \"Descrição\", 0 ATIVO FROM " + dialect.dual(),
        }),
        QStringLiteral("1, 2, 3"));
}

QString ordensProducao(const SqlDialect &dialect, const QDate &start, const QDate &end)
{
    return lines({
        "SELECT 0 sel, p.id_tabela_pcp \"Ordem Produção\", p.descricao \"Descrição\", p.data_abertura \"Data "
        "Abertura\"",
        "  FROM norta_pcp.tabela_pcp p, norta_pcp.ordem_producao op, norta_pcp.linha_producao lp",
        " WHERE lp.id_linha_producao = p.id_linha_producao",
        "   AND lp.tipo_processo = 'D'",
        "   AND p.id_tabela_pcp = op.id_tabela_pcp",
        "   AND op.id_ordem_producao IN (SELECT pd.id_ordem_producao FROM norta_pec.pesagem_desossa pd",
        "        WHERE pd.data_movimento BETWEEN " + dialect.dateLiteral(start) + " AND " +
            dialect.addDays(dialect.dateLiteral(end), "0.99999") + ")",
        " ORDER BY p.id_tabela_pcp ASC  ",
    });
}

QString dataEmissao()
{
    return lines({
        "select data_emissao_relatorio",
        "  from norta_pec.parametros",
        "  where codigo_empresa = :codigo_empresa",
    });
}

} // namespace R13Sql
