#pragma once

#include <initializer_list>

namespace ReportEngine {
class Report;
class ReportElement;
}

// The optional columns of report R13: chamber, weight, deboning time and SISBOV. A hidden column
// leaves the order header's titles and the detail line, the columns to its right move left so the
// line stays closed, and the conformity column widens to the right edge. Hiding the weight also
// hides the weight totals and the legend's weight cells. Elements are moved by name; the only state
// is the shift currently applied for a hidden SISBOV column.
class R13ColumnLayout
{
public:
    explicit R13ColumnLayout(ReportEngine::Report &report) : m_report(report) {}

    // Shows or hides the chamber column and places lot, sequence, side and SISBOV (each run, before
    // the data is fetched).
    void AjustarColunaCamara(bool exibirCamara);
    // Chooses one of the four weight/time layouts, then applies the SISBOV option (each time the
    // report is produced).
    void AjustarColunas(bool exibePeso, bool exibeHorario, bool exibirSisbov);

    // The width by which the columns right of SISBOV are shifted for a hidden SISBOV column (0 when
    // none).
    float larguraColunaSisbov() const { return m_larguraColunaSisbov; }

    void LayoutComPesoComHorario();
    void LayoutComPesoSemHorario();
    void LayoutSemPesoComHorario();
    void LayoutSemPesoSemHorario();
    void ExibirColunaPeso();
    void OcultarColunaPeso();
    void ExibirColunaHorario();
    void OcultarColunaHorario();

private:
    struct ColumnsRightOfSisbov;
    ReportEngine::ReportElement &element(const char *name) const;
    void setLeft(const char *name, double inches) const;
    void setVisible(std::initializer_list<const char *> names, bool visible) const;
    void placeColumns(const ColumnsRightOfSisbov &columns) const;
    void applySisbov(bool exibirSisbov);
    void setPesoVisible(bool visible);
    void setLegendPiecesWide(bool wide);
    void centreConformityTitle() const;

    ReportEngine::Report &m_report;
    float m_larguraColunaSisbov = 0;
};
