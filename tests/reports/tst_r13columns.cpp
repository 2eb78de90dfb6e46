// The optional columns of report R13: every combination of the chamber, weight, time and SISBOV
// options against the plant's column tables (positions in millimetres, met to a tenth).

#include "reportengine/Report.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportElement.h"
#include "reports/R13ColumnLayout.h"
#include "reports/R13ReportLayout.h"

#include <QtTest>

#include <optional>

using namespace ReportEngine;

namespace {

// Half of the last digit of a tenth of a millimetre, used as a strict bound on the distance from
// the expected value: for a left edge of 14.02, an element at 14.06 passes and one at 14.08 fails.
constexpr double Tolerance = 0.05;

// An element's expected left edge; nullopt: hidden.
using Place = std::optional<double>;

// What check() compares with the report. An entry in lefts carries visibility as well as position,
// since an empty Place means the element must be hidden. An entry in widths says nothing about
// visibility, so a width can be demanded of a hidden element too.
struct Expected
{
    QVector<std::pair<QString, Place>> lefts;
    QVector<std::pair<QString, double>> widths;
};

// Appends one entry per name, all with the same edge, so elements that stand flush can share a
// call. Passing std::nullopt marks the whole group as hidden.
void addLefts(Expected &e, std::initializer_list<const char *> names, Place left)
{
    for (const char *name : names)
        e.lefts.append({QString::fromLatin1(name), left});
}

// The first five columns: the full layout with the chamber, or each column where the one before it
// ends without it (the freed width going to SISBOV).
void firstColumns(Expected &e, bool chamber)
{
    if (chamber) {
        addLefts(e, {"ppRetCamara", "ppLnCamara"}, 0);
        addLefts(e, {"ppLblCamara", "ppTxtCamara"}, 0.53);
        addLefts(e, {"ppRetLote", "ppLnLote"}, 13.76);
        addLefts(e, {"ppLblLote"}, 14.02);
        addLefts(e, {"ppTxtLote"}, 14.55);
        addLefts(e, {"ppRetSeq", "ppLnSeq"}, 23.02);
        addLefts(e, {"ppLblSeq"}, 23.55);
        addLefts(e, {"ppTxtSeq"}, 24.08);
        addLefts(e, {"ppRetBanda", "ppLnBanda"}, 32.01);
        addLefts(e, {"ppLblBanda", "ppTxtBanda"}, 32.54);
        // This assigns the list instead of appending to it, so firstColumns has to run before
        // rightColumns, which appends its own widths.
        e.widths = {{"ppRetSisbov", 33.60}, {"ppLblSisbov", 32.28}, {"ppTxtSisbov", 30.43}};
    } else {
        addLefts(e, {"ppRetCamara", "ppLnCamara", "ppLblCamara", "ppTxtCamara"}, std::nullopt);
        addLefts(e, {"ppRetLote", "ppLnLote", "ppTxtLote"}, 0);
        addLefts(e, {"ppLblLote"}, 0.53);
        addLefts(e, {"ppRetSeq", "ppLnSeq", "ppLblSeq", "ppTxtSeq"}, 9.53);
        addLefts(e, {"ppRetBanda", "ppLnBanda", "ppTxtBanda"}, 18.79);
        addLefts(e, {"ppLblBanda"}, 19.55);
        // 29.90 + 46.30 = 76.20, the left edge of the weight box: SISBOV takes up the room the
        // chamber frees, and the columns to its right stay where they are while SISBOV is shown.
        e.widths = {{"ppRetSisbov", 46.30}, {"ppLblSisbov", 46.30}, {"ppTxtSisbov", 44.45}};
    }
}

// Where SISBOV stands when shown: 42.86 / 43.39 / 43.92 with the chamber, 29.90 without.
void sisbovColumn(Expected &e, bool chamber, bool shown)
{
    if (!shown) {
        // Hidden elements get no position check, but the SISBOV widths set by firstColumns are
        // still compared.
        addLefts(e, {"ppRetSisbov", "ppLblSisbov", "ppTxtSisbov", "ppLnSisbov"}, std::nullopt);
        return;
    }
    addLefts(e, {"ppRetSisbov", "ppLnSisbov"}, chamber ? 42.86 : 29.90);
    addLefts(e, {"ppLblSisbov"}, chamber ? 43.39 : 29.90);
    addLefts(e, {"ppTxtSisbov"}, chamber ? 43.92 : 29.90);
}

// The columns right of SISBOV in the four weight/time layouts, moved left by `shift` (the SISBOV
// width when that column is hidden); the conformity box grows by the same.
void rightColumns(Expected &e, bool weight, bool time, double shift)
{
    // An empty place stays empty, so a hidden element is not turned into a position by the shift.
    // With a shift of 33.60, the left edge 97.90 becomes 64.30.
    const auto at = [shift](std::optional<double> left) -> Place { return left ? Place(*left - shift) : std::nullopt; };
    const Place none = std::nullopt;
    struct Layout
    {
        // The three edges belong to ppreclblSif, pplblSif and ppedtSif, in that order;
        // habilitation follows the same pattern.
        double sif[3];
        // The box first, then the one edge shared by both labels and the field.
        Place time[2];
        double habilitation[3];
        double conformityBox, conformityWidth, conformityField, conformityFieldWidth;
        Place rules[4]; // pplnaPesoSif, pplnaSifHorario, pplnaHorarioHabilitacao, pplnaHabilitacaoConformePara
    };
    // Rows in order: weight and time, weight alone, time alone, neither. The rules are handed out
    // from left to right to the borders that remain, whatever their names say: without time,
    // pplnaSifHorario stands at 106.36, where habilitation begins, and the rule left over at the
    // end is hidden.
    const Layout layouts[4] = {
        {{97.90, 98.95, 99.22},
         {106.36, 108.48},
         {127.53, 128.32, 128.32},
         146.05,
         51.33,
         147.37,
         48.42,
         {97.90, 106.36, 127.53, 146.05}},
        {{97.90, 98.95, 99.22},
         {none, none},
         {106.33, 106.86, 106.86},
         124.32,
         73.06,
         125.64,
         70.41,
         {97.90, 106.36, 124.61, none}},
        {{76.17, 77.22, 77.22},
         {84.63, 87.01},
         {105.80, 106.33, 106.33},
         124.32,
         73.06,
         126.17,
         69.62,
         {84.65, 105.83, 124.35, none}},
        {{76.17, 77.22, 77.22},
         {none, none},
         {84.60, 85.13, 85.13},
         103.12,
         94.26,
         104.18,
         91.88,
         {84.65, 103.18, none, none}},
    };
    // Hiding the weight skips two rows and hiding the time one: weight off with time on gives 2 +
    // 0, the third row.
    const Layout &l = layouts[(weight ? 0 : 2) + (time ? 0 : 1)];
    addLefts(e, {"pprecPeso"}, weight ? at(76.20) : none);
    addLefts(e, {"pplblPeso", "ppedtPeso"}, weight ? at(78.32) : none);
    // This rule stays visible without the weight column, where it marks the left border of SIF
    // (76.17) instead.
    addLefts(e, {"pplnaSisbovPeso"}, at(76.20));
    addLefts(e, {"ppreclblSif"}, at(l.sif[0]));
    addLefts(e, {"pplblSif"}, at(l.sif[1]));
    addLefts(e, {"ppedtSif"}, at(l.sif[2]));
    addLefts(e, {"pprecHorario"}, at(l.time[0]));
    addLefts(e, {"pplblHorario", "pplblDesossa", "ppedtHorario"}, at(l.time[1]));
    addLefts(e, {"ppreclblHabilitacao"}, at(l.habilitation[0]));
    addLefts(e, {"pplblHabilitacao"}, at(l.habilitation[1]));
    addLefts(e, {"ppedtHabilitacao"}, at(l.habilitation[2]));
    addLefts(e, {"ppreclblConformePara", "pplblConformePara"}, at(l.conformityBox));
    addLefts(e, {"ppedtConformePara"}, at(l.conformityField));
    addLefts(e, {"pplnaPesoSif"}, at(l.rules[0]));
    addLefts(e, {"pplnaSifHorario"}, at(l.rules[1]));
    addLefts(e, {"pplnaHorarioHabilitacao"}, at(l.rules[2]));
    addLefts(e, {"pplnaHabilitacaoConformePara"}, at(l.rules[3]));
    // The box moves left by the shift and widens by as much, so its right edge holds: 146.05 +
    // 51.33 = 197.38, and with a shift of 33.60, 112.45 + 84.93 = 197.38.
    e.widths.append({QStringLiteral("ppreclblConformePara"), l.conformityWidth + shift});
    e.widths.append({QStringLiteral("pplblConformePara"), l.conformityWidth + shift});
    // The field moves with its box but keeps the width of the table.
    e.widths.append({QStringLiteral("ppedtConformePara"), l.conformityFieldWidth});
}

struct Options
{
    // The order matters: the tests fill this struct by position, as in {false, true, true, false}.
    bool chamber, weight, time, sisbov;
};

Expected expectedLayout(const Options &o)
{
    Expected e;
    firstColumns(e, o.chamber);
    sisbovColumn(e, o.chamber, o.sisbov);
    // The shift is the width of ppRetSisbov for the same chamber option. With the chamber, the
    // weight box goes from 76.20 to 42.60, about where SISBOV stood (42.86).
    rightColumns(e, o.weight, o.time, o.sisbov ? 0 : (o.chamber ? 33.60 : 46.30));
    return e;
}

} // namespace

// Lets addColumn and QFETCH carry Options as test data. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Options)

class tst_R13Columns : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void columns_data();
    void columns();
    void sisbovShiftIsAppliedOnce();
    void sisbovBackOnRestoresTheWeightColumn();
    void hiddenWeightWidensTheLegendPieces_data();
    void hiddenWeightWidensTheLegendPieces();
    void totalsKeepTheirPlaces();

private:
    void check(const Expected &expected);

    std::unique_ptr<Report> m_report;
    // Both sources are built once and handed by pointer to each report that init() builds; the
    // tests look at the placed elements and print nothing.
    TableDataSource m_lista{R13ReportLayout::listaFields(R13Variant::V7)};
    TableDataSource m_legenda{R13ReportLayout::legendaFields()};
};

// Runs before each test function and each data row, so no test starts from columns an earlier one
// has moved.
void tst_R13Columns::init()
{
    m_report = std::make_unique<Report>();
    R13ReportLayout::build(*m_report, R13Variant::V7, &m_lista, &m_legenda);
}

// A failing QVERIFY2 returns from this function only: the failure is recorded, and the calling
// test goes on with its next line.
void tst_R13Columns::check(const Expected &expected)
{
    for (const auto &[name, left] : expected.lefts) {
        const ReportElement *e = m_report->element(name);
        QVERIFY2(e, qPrintable(name));
        // Checks both ways: an element shown that should be hidden fails just as a missing one
        // does.
        QVERIFY2(e->isVisible() == left.has_value(),
                 qPrintable(QStringLiteral("%1 visible: %2").arg(name).arg(e->isVisible())));
        if (left) {
            QVERIFY2(qAbs(e->left() - *left) < Tolerance,
                     qPrintable(QStringLiteral("%1 at %2, expected %3").arg(name).arg(e->left()).arg(*left)));
        }
    }
    for (const auto &[name, width] : expected.widths) {
        // The names expectedLayout puts in widths also stand in lefts, whose loop has already
        // returned if one was not found. A new width needs its name there too.
        const ReportElement *e = m_report->element(name);
        QVERIFY2(qAbs(e->width() - width) < Tolerance,
                 qPrintable(QStringLiteral("%1 width %2, expected %3").arg(name).arg(e->width()).arg(width)));
    }
}

void tst_R13Columns::columns_data()
{
    QTest::addColumn<Options>("options");
    for (int mask = 0; mask < 16; ++mask) {
        // Mask 5 is 4 + 1: weight and SISBOV on, chamber and time off. The bool() casts are needed
        // because braces refuse a narrowing from int.
        const Options o{bool(mask & 8), bool(mask & 4), bool(mask & 2), bool(mask & 1)};
        const QByteArray tag = QByteArray(o.chamber ? "chamber" : "no chamber") +
                               (o.weight ? ", weight" : ", no weight") + (o.time ? ", time" : ", no time") +
                               (o.sisbov ? ", sisbov" : ", no sisbov");
        QTest::newRow(tag.constData()) << o;
    }
}

// Each run places the first five columns; each production lays out weight, time and SISBOV.
void tst_R13Columns::columns()
{
    QFETCH(Options, options);
    R13ColumnLayout layout(*m_report);
    layout.AjustarColunaCamara(options.chamber);
    layout.AjustarColunas(options.weight, options.time, options.sisbov);
    check(expectedLayout(options));
    const double shift = options.sisbov ? 0 : (options.chamber ? 33.60 : 46.30);
    // The layout reports the width taken out of the row: zero while SISBOV is shown, its full
    // width when hidden.
    QVERIFY(qAbs(layout.larguraColunaSisbov() - shift) < Tolerance);
}

// A preview and then a print from it produce the report twice: the SISBOV shift stays one width.
void tst_R13Columns::sisbovShiftIsAppliedOnce()
{
    R13ColumnLayout layout(*m_report);
    // Six calls of AjustarColunas in all. If each subtracted the width from the current position,
    // the weight box would end at 76.20 - 6 x 46.30 = -201.60.
    for (int run = 0; run < 2; ++run) {
        layout.AjustarColunaCamara(false);
        for (int production = 0; production < 3; ++production)
            layout.AjustarColunas(true, true, false);
    }
    check(expectedLayout({false, true, true, false}));
    // Weight right after the side column: 76.20 - 46.30.
    QVERIFY(qAbs(m_report->element(QStringLiteral("pprecPeso"))->left() - 29.90) < Tolerance);
}

// The first run hides SISBOV and pulls the weight box to 42.60; the second has to bring it back to
// 76.20 on the same layout object, with no rebuilt report to help.
void tst_R13Columns::sisbovBackOnRestoresTheWeightColumn()
{
    R13ColumnLayout layout(*m_report);
    layout.AjustarColunaCamara(true);
    layout.AjustarColunas(true, true, false);
    layout.AjustarColunaCamara(true);
    layout.AjustarColunas(true, true, true);
    check(expectedLayout({true, true, true, true}));
    // Compared with zero, the fuzzy float comparison leaves no slack, unlike the tolerance used
    // elsewhere.
    QCOMPARE(layout.larguraColunaSisbov(), 0.0f);
}

void tst_R13Columns::hiddenWeightWidensTheLegendPieces_data()
{
    QTest::addColumn<bool>("weight");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<double>>("widths");
    // The widths below pair with these names by index, so a name added or moved here needs the
    // same change in both rows.
    const QStringList names{"ppShapePecasTraseiro", "ppShapeQtdTraseiro", "ppShapePecasDianteiro",
                            "ppShapeQtdDianteiro",  "ppShapeSomaQtdPA",   "ppShapePecasTotal",
                            "ppLabelPecasTraseiro", "ppDBQtdPA",          "ppCalcQtdDianteiro",
                            "ppDBQtdTotal"};
    // With weights: boxes 12.44 (the hindquarter detail box and the forequarter title box 12.17),
    // captions and values 10.85. Without: each piece column fills its group.
    QTest::newRow("weight shown") << true << names << QVector<double>{12.44, 12.17, 12.17, 12.44, 12.44,
                                                                      12.44, 10.85, 10.85, 10.85, 10.85};
    QTest::newRow("weight hidden") << false << names << QVector<double>{28.84, 28.84, 28.45, 28.84, 28.84,
                                                                        28.60, 26.72, 26.72, 26.72, 26.75};
}

void tst_R13Columns::hiddenWeightWidensTheLegendPieces()
{
    QFETCH(bool, weight);
    QFETCH(QStringList, names);
    QFETCH(QVector<double>, widths);
    R13ColumnLayout layout(*m_report);
    layout.AjustarColunas(!weight, true, true); // the other state first: the layout must set both ways
    layout.AjustarColunas(weight, true, true);
    for (int i = 0; i < names.size(); ++i) {
        const ReportElement *e = m_report->element(names.at(i));
        QVERIFY2(
            qAbs(e->width() - widths.at(i)) < Tolerance,
            qPrintable(QStringLiteral("%1 width %2, expected %3").arg(names.at(i)).arg(e->width()).arg(widths.at(i))));
    }
    // The weights and their kg labels follow the option, in the groups as in the three totals.
    for (const char *name :
         {"ppLabelPesosTraseiro", "ppDBPesoDianteiro", "ppCalcPesoPA", "ppDBPesoTotal", "ppedtSomaPesoOP",
          "ppLabelKgOP", "ppedtSomaPesoData", "ppLabelKgData", "ppedtSomaPesoGeral", "ppLabelKgGeral"})
        QCOMPARE(m_report->element(QString::fromLatin1(name))->isVisible(), weight);
    // The piece counts have to stay visible in both rows.
    for (const char *name : {"ppDBCalc9", "ppDBCalc6", "ppDBCalc3", "ppDBQtdTraseiro", "ppDBQtdTotal"})
        QVERIFY(m_report->element(QString::fromLatin1(name))->isVisible());
}

// Hides the chamber, time and SISBOV, which moves the columns most: the weight box goes to 29.90,
// yet the weight sums in the total lines have to stay at 74.88.
void tst_R13Columns::totalsKeepTheirPlaces()
{
    R13ColumnLayout layout(*m_report);
    layout.AjustarColunaCamara(false);
    layout.AjustarColunas(true, false, false);
    const std::pair<const char *, double> totals[] = {
        {"ppLabelTotalOP", 10.58},   {"ppDBCalc9", 24.34}, {"ppedtSomaPesoOP", 74.88},
        {"ppLabelTotalData", 8.20},  {"ppDBCalc6", 24.34}, {"ppedtSomaPesoData", 74.88},
        {"ppLabelTotalGeral", 6.88}, {"ppDBCalc3", 23.28}, {"ppedtSomaPesoGeral", 74.88},
    };
    for (const auto &[name, left] : totals)
        QVERIFY2(qAbs(m_report->element(QString::fromLatin1(name))->left() - left) < Tolerance, name);
}

QTEST_MAIN(tst_R13Columns)
#include "tst_r13columns.moc"
