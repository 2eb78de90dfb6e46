/*
 * Arranges the columns of a report whose chamber, SISBOV, weight and time columns can each be
 * shown or hidden. Positions are written in inches and converted to millimetres as they are
 * applied to elements looked up by name. AjustarColunaCamara() settles the columns up to SISBOV;
 * AjustarColunas() then picks one of four layouts for the columns to its right and closes the gap
 * of a hidden SISBOV. The chamber step comes first, because the second step reads the SISBOV width
 * it sets. Both start from absolute positions or from the chamber box, so repeated calls do not
 * add up.
 */
#include "reports/R13ColumnLayout.h"

#include "reportengine/Report.h"
#include "reportengine/ReportElement.h"
#include "reportengine/ReportError.h"

#include <initializer_list>
#include <utility>

using ReportEngine::ReportElement;
using ReportEngine::ReportError;

namespace {

// The layouts are defined in inches, as the report was drawn.
constexpr double inch(double inches)
{
    return inches * 25.4;
}

// Marks an element without a place in a layout. It is tested before any conversion, so it must
// never reach setLeft() as a position.
constexpr double Hidden = -1;

} // namespace

// Where the columns right of SISBOV stand in one weight/time layout (inches; Hidden for a hidden
// element).
struct R13ColumnLayout::ColumnsRightOfSisbov
{
    double sifBox, sifTitle, sifField;
    double timeBox, timeTitle;
    double habilitationBox, habilitationTitle, habilitationField;
    double conformityBox, conformityBoxWidth, conformityField, conformityFieldWidth;
    double rulePesoSif, ruleSifHorario, ruleHorarioHabilitacao, ruleHabilitacaoConformePara;
};

// A missing name throws instead of being skipped. Changes made before the throw stay, so a failed
// adjustment can leave the layout half applied.
ReportElement &R13ColumnLayout::element(const char *name) const
{
    ReportElement *e = m_report.element(QString::fromLatin1(name));
    if (!e)
        throw ReportError(QStringLiteral("O relatório não tem o elemento \"%1\".").arg(QString::fromLatin1(name)));
    return *e;
}

void R13ColumnLayout::setLeft(const char *name, double inches) const
{
    element(name).setLeft(inch(inches));
}

void R13ColumnLayout::setVisible(std::initializer_list<const char *> names, bool visible) const
{
    for (const char *name : names)
        element(name).setVisible(visible);
}

void R13ColumnLayout::AjustarColunaCamara(bool exibirCamara)
{
    setVisible({"ppRetCamara", "ppLblCamara", "ppTxtCamara", "ppLnCamara"}, exibirCamara);
    if (exibirCamara) {
        struct Column
        {
            const char *box, *title, *field, *rule;
            double boxLeft, titleLeft, fieldLeft;
        };
        // Every position is restored, since hiding the chamber moves these same elements. The rule
        // of each column takes the left edge of its box.
        const Column columns[] = {
            {"ppRetCamara", "ppLblCamara", "ppTxtCamara", "ppLnCamara", 0, 0.0208, 0.0208},
            {"ppRetLote", "ppLblLote", "ppTxtLote", "ppLnLote", 0.5417, 0.552, 0.5729},
            {"ppRetSeq", "ppLblSeq", "ppTxtSeq", "ppLnSeq", 0.9063, 0.927, 0.9479},
            {"ppRetBanda", "ppLblBanda", "ppTxtBanda", "ppLnBanda", 1.2604, 1.2812, 1.2813},
            {"ppRetSisbov", "ppLblSisbov", "ppTxtSisbov", "ppLnSisbov", 1.6875, 1.7083, 1.7292},
        };
        for (const Column &c : columns) {
            setLeft(c.box, c.boxLeft);
            setLeft(c.rule, c.boxLeft);
            setLeft(c.title, c.titleLeft);
            setLeft(c.field, c.fieldLeft);
        }
        // The other branch widens these three to take up the chamber's width, so showing the
        // chamber has to set them back. The box then ends at 1.6875 + 1.3229 = 3.0104 inches,
        // about where the weight column starts at 3.0.
        element("ppRetSisbov").setWidth(inch(1.3229));
        element("ppLblSisbov").setWidth(inch(1.2709));
        element("ppTxtSisbov").setWidth(inch(1.1979));
        return;
    }

    // Each column starts where the one before it ends; the freed chamber width goes to SISBOV.
    const ReportElement &chamber = element("ppRetCamara");
    // The hidden chamber box still supplies the starting edge here and the extra width below, so
    // its own position and width must stay intact.
    element("ppRetLote").setLeft(chamber.left());
    element("ppLblLote").setLeft(element("ppLblCamara").left());
    element("ppLnLote").setLeft(element("ppLnCamara").left());
    element("ppTxtLote").setLeft(element("ppLnCamara").left());

    // Read only after the lot box has moved. The same holds for the two edges below: each depends
    // on the move before it, so these blocks cannot be reordered.
    const double sequence = element("ppRetLote").right();
    for (const char *name : {"ppRetSeq", "ppLblSeq", "ppLnSeq", "ppTxtSeq"})
        element(name).setLeft(sequence);

    const double side = element("ppRetSeq").right();
    for (const char *name : {"ppRetBanda", "ppLnBanda", "ppTxtBanda"})
        element(name).setLeft(side);
    element("ppLblBanda").setLeft(side + inch(0.03));

    const double sisbov = element("ppRetBanda").right();
    for (const char *name : {"ppRetSisbov", "ppLblSisbov", "ppLnSisbov", "ppTxtSisbov"})
        element(name).setLeft(sisbov);
    // Widths from the report are already in millimetres, so only the constant is converted. With a
    // chamber 0.5417 inches wide, the box becomes 0.5417 + 1.2709 = 1.8126 inches.
    element("ppRetSisbov").setWidth(chamber.width() + inch(1.2709));
    element("ppLblSisbov").setWidth(chamber.width() + inch(1.2709));
    element("ppTxtSisbov").setWidth(chamber.width() + inch(1.1979));
}

void R13ColumnLayout::AjustarColunas(bool exibePeso, bool exibeHorario, bool exibirSisbov)
{
    // The order matters. The layout writes absolute positions, applySisbov() shifts them, and the
    // conformity title is then fitted to the final box. Shifting before the layout would be
    // overwritten by it.
    if (exibePeso && exibeHorario)
        LayoutComPesoComHorario();
    else if (exibePeso)
        LayoutComPesoSemHorario();
    else if (exibeHorario)
        LayoutSemPesoComHorario();
    else
        LayoutSemPesoSemHorario();
    applySisbov(exibirSisbov);
    centreConformityTitle();
}

void R13ColumnLayout::LayoutComPesoComHorario()
{
    ExibirColunaPeso();
    ExibirColunaHorario();
    // In all four layouts the conformity box ends at about 7.7708 inches, here 5.75 + 2.0208.
    // Moving its left edge therefore calls for the opposite change in its width.
    placeColumns({3.8542, 3.8958, 3.9063, 4.1875, 4.2708, 5.0208, 5.0521, 5.0521, 5.75, 2.0208, 5.8021, 1.9062, 3.8542,
                  4.1875, 5.0208, 5.75});
}

void R13ColumnLayout::LayoutComPesoSemHorario()
{
    ExibirColunaPeso();
    OcultarColunaHorario();
    // The rules serve by position, not by name. With the time column hidden, pplnaSifHorario at
    // 4.1875 separates SIF from the habilitation box at 4.1862, and pplnaHorarioHabilitacao at
    // 4.9061 stands by the conformity box at 4.8945.
    placeColumns({3.8542, 3.8958, 3.9063, Hidden, Hidden, 4.1862, 4.207, 4.207, 4.8945, 2.8763, 4.9466, 2.7722, 3.8542,
                  4.1875, 4.9061, Hidden});
}

void R13ColumnLayout::LayoutSemPesoComHorario()
{
    ExibirColunaHorario();
    OcultarColunaPeso();
    // SIF moves into the place of the weight column, so pplnaPesoSif at 3.3325 now stands between
    // SIF and the time box at 3.332.
    placeColumns({2.9987, 3.0403, 3.0403, 3.332, 3.4257, 4.1653, 4.1861, 4.18618, 4.8945, 2.8764, 4.9675, 2.7409,
                  3.3325, 4.1666, 4.8956, Hidden});
}

void R13ColumnLayout::LayoutSemPesoSemHorario()
{
    OcultarColunaPeso();
    OcultarColunaHorario();
    // Two columns fewer need two rules fewer: the first two stand at the left edges of
    // habilitation and conformity, and the last two are hidden.
    placeColumns({2.9987, 3.0403, 3.0403, Hidden, Hidden, 3.3307, 3.3515, 3.3515, 4.0598, 3.7109, 4.1015, 3.6172,
                  3.3325, 4.0623, Hidden, Hidden});
}

// Must run after the methods that show or hide the weight and time columns, because it overrides
// the visibility they gave to the rules.
void R13ColumnLayout::placeColumns(const ColumnsRightOfSisbov &c) const
{
    // The weight column, when shown, stands at its place of the full layout.
    setLeft("pprecPeso", 3.0);
    setLeft("pplblPeso", 3.0833);
    setLeft("ppedtPeso", 3.0833);
    setLeft("pplnaSisbovPeso", 3.0);

    setLeft("ppreclblSif", c.sifBox);
    setLeft("pplblSif", c.sifTitle);
    setLeft("ppedtSif", c.sifField);
    // A hidden time column keeps its earlier position. The title position is Hidden too in those
    // layouts, so this one test covers both values.
    if (c.timeBox != Hidden) {
        setLeft("pprecHorario", c.timeBox);
        setLeft("pplblHorario", c.timeTitle);
        setLeft("pplblDesossa", c.timeTitle);
        setLeft("ppedtHorario", c.timeTitle);
    }
    setLeft("ppreclblHabilitacao", c.habilitationBox);
    setLeft("pplblHabilitacao", c.habilitationTitle);
    setLeft("ppedtHabilitacao", c.habilitationField);
    setLeft("ppreclblConformePara", c.conformityBox);
    element("ppreclblConformePara").setWidth(inch(c.conformityBoxWidth));
    setLeft("ppedtConformePara", c.conformityField);
    element("ppedtConformePara").setWidth(inch(c.conformityFieldWidth));

    // Hiding the weight column also hides these two rules, yet every layout still needs them:
    // pplnaSisbovPeso then marks the left edge of SIF.
    setVisible({"pplnaSisbovPeso", "pplnaPesoSif"}, true);
    const std::pair<const char *, double> rules[] = {
        {"pplnaPesoSif", c.rulePesoSif},
        {"pplnaSifHorario", c.ruleSifHorario},
        {"pplnaHorarioHabilitacao", c.ruleHorarioHabilitacao},
        {"pplnaHabilitacaoConformePara", c.ruleHabilitacaoConformePara},
    };
    for (const auto &[name, left] : rules) {
        // Visibility follows the layout alone, so a rule hidden with the time column comes back
        // when the layout gives it a place.
        element(name).setVisible(left != Hidden);
        if (left != Hidden)
            setLeft(name, left);
    }
}

// Every element right of a hidden SISBOV column stands its width further left; the positions of
// the layout are absolute, so the shift is applied once however often the report is produced.
void R13ColumnLayout::applySisbov(bool exibirSisbov)
{
    setVisible({"ppRetSisbov", "ppLblSisbov", "ppTxtSisbov", "ppLnSisbov"}, exibirSisbov);
    if (exibirSisbov) {
        m_larguraColunaSisbov = 0;
        return;
    }
    // This width depends on the chamber: hiding the chamber widens SISBOV, and the columns then
    // shift further.
    const double width = element("ppRetSisbov").width();
    // Hidden elements are shifted as well, which does no harm because a layout places them again
    // before they show. The conformity title is absent because centreConformityTitle() takes its
    // place from the shifted box.
    for (const char *name : {"pprecPeso",
                             "pplblPeso",
                             "ppedtPeso",
                             "pplnaSisbovPeso",
                             "ppreclblSif",
                             "pplblSif",
                             "ppedtSif",
                             "pplnaPesoSif",
                             "pprecHorario",
                             "pplblHorario",
                             "pplblDesossa",
                             "ppedtHorario",
                             "pplnaSifHorario",
                             "ppreclblHabilitacao",
                             "pplblHabilitacao",
                             "ppedtHabilitacao",
                             "pplnaHorarioHabilitacao",
                             "ppreclblConformePara",
                             "ppedtConformePara",
                             "pplnaHabilitacaoConformePara"}) {
        ReportElement &e = element(name);
        e.setLeft(e.left() - width);
    }
    // Widening by the same amount keeps the right edge in place. With weight, time and chamber
    // shown, the box goes from 5.75 to 4.4271 inches and its width from 2.0208 to 3.3437, still
    // ending at 7.7708.
    ReportElement &conformity = element("ppreclblConformePara");
    conformity.setWidth(conformity.width() + width);
    // Keeps the shift applied, in millimetres; it is 0 while SISBOV shows.
    m_larguraColunaSisbov = float(width);
}

void R13ColumnLayout::centreConformityTitle() const
{
    const ReportElement &column = element("ppreclblConformePara");
    ReportElement &title = element("pplblConformePara");
    title.setLeft(column.left());
    title.setWidth(column.width());
}

// The weights and the piece columns of the legend share the same space, so visibility and widths
// change together.
void R13ColumnLayout::ExibirColunaPeso()
{
    setPesoVisible(true);
    setLegendPiecesWide(false);
}

void R13ColumnLayout::OcultarColunaPeso()
{
    setPesoVisible(false);
    setLegendPiecesWide(true);
}

void R13ColumnLayout::setPesoVisible(bool visible)
{
    setVisible({"pprecPeso", "pplblPeso", "ppedtPeso", "pplnaSisbovPeso", "pplnaPesoSif", "ppedtSomaPesoOP",
                "ppLabelKgOP", "ppedtSomaPesoData", "ppLabelKgData", "ppedtSomaPesoGeral", "ppLabelKgGeral"},
               visible);
    for (const char *group : {"Traseiro", "Dianteiro", "PA", "Total"}) {
        // Names are built from prefix and group, such as ppDBPesoTotal, giving 24 legend elements.
        // Renaming one in the report makes element() throw here.
        for (const char *prefix :
             {"ppShapePesos", "ppLabelPesos", "ppShapePeso", "ppDBPeso", "ppShapeSomaPeso", "ppCalcPeso"}) {
            const QByteArray name = QByteArray(prefix) + group;
            element(name.constData()).setVisible(visible);
        }
    }
}

// Without weights each piece column fills its group of the legend.
void R13ColumnLayout::setLegendPiecesWide(bool wide)
{
    for (const char *group : {"Traseiro", "Dianteiro", "PA", "Total"}) {
        const QByteArray g(group);
        const bool total = g == "Total";
        // Both branches set all four widths, so switching back and forth leaves nothing from the
        // other state. For Dianteiro without weights the title box is 1.12 inches, the detail and
        // summary boxes 1.1354 and the texts 1.0521, which keeps the texts narrower than their
        // boxes.
        double titleBox, detailBox, summaryBox, text;
        if (wide) {
            titleBox = detailBox = summaryBox = total ? 1.126 : 1.1354;
            if (g == "Dianteiro")
                titleBox = 1.12;
            text = total ? 1.0531 : 1.0521;
        } else {
            titleBox = detailBox = summaryBox = 0.4896;
            if (g == "Traseiro")
                detailBox = 0.4791;
            if (g == "Dianteiro")
                titleBox = 0.4792;
            text = 0.4271;
        }
        element(("ppShapePecas" + g).constData()).setWidth(inch(titleBox));
        element(("ppShapeQtd" + g).constData()).setWidth(inch(detailBox));
        element(("ppShapeSomaQtd" + g).constData()).setWidth(inch(summaryBox));
        for (const char *prefix : {"ppLabelPecas", "ppDBQtd", "ppCalcQtd"})
            element((QByteArray(prefix) + g).constData()).setWidth(inch(text));
    }
}

void R13ColumnLayout::ExibirColunaHorario()
{
    setVisible(
        {"pprecHorario", "pplblHorario", "pplblDesossa", "ppedtHorario", "pplnaSifHorario", "pplnaHorarioHabilitacao"},
        true);
}

void R13ColumnLayout::OcultarColunaHorario()
{
    // The two rules hidden here are only provisionally so: placeColumns() shows again those the
    // layout uses to separate other columns.
    setVisible(
        {"pprecHorario", "pplblHorario", "pplblDesossa", "ppedtHorario", "pplnaSifHorario", "pplnaHorarioHabilitacao"},
        false);
}
