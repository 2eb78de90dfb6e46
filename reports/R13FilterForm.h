#pragma once

#include "forms/C_Print_Form7.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"

class MemoryTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class TNumEdit;

// The filter window of report R13, whatever its variant: the controls found by their component
// names in the window's resource, the window start, the date switches, the exit checks of the
// family, habilitation and order edits, and the run that previews or prints the report. A variant
// builds its resource (its own controls and positions) and calls bindControls(); variant 6 has no
// observation box and no ordering choice.
class R13FilterForm : public TCF_Print_Form7
{
    Q_OBJECT

public:
    ~R13FilterForm() override;

    R13Report &relatorio() const { return *m_relatorio; }
    R13FilterData &dados() { return m_dados; }

    // The filter as the controls hold it now.
    R13Filter currentFilter() const;

protected:
    explicit R13FilterForm(R13Variant variant, QWidget *parent = nullptr);

    // Finds the controls by name and connects their handlers; call after the resource is set up.
    // Throws R13Error naming a control the resource lacks.
    void bindControls();

    // Where the font in use draws a control's caption, or the value of an edit whose values all
    // take the same width (a date), wider than the control, the control grows so that nothing is
    // cut: a right-aligned row label to the left, keeping its right edge, anything else to the
    // right, keeping its left edge, and what stands to its right on its row moves right by as
    // much. Nothing shrinks.
    static void fitToText(QWidget *control, bool growLeft);

    void FormShow();
    void cbFiltrarDataAbateClick(); // cbFiltrarDataAbate: switches the slaughter-date range on
    void cbFiltrarDataDesossaClick(); // cbFiltrarDataDesossa: switches the deboning range on
    void HabilitarDataAbate(bool enabled);
    void HabilitarDataDesossa(bool enabled);
    void edtFamiliaExit(); // edtFamilia: family code
    void edtHabilitacaoExit(); // edtHabilitacao: habilitation code (0 for all)
    void edtOrdemProducaoExit(); // edtOrdemProducao: production orders, one a line

    // The filter lookups. F3 in the family, habilitation or order edit clicks the button beside it.
    // The family button is the component btnFamília. Each lookup first moves the focus to its edit
    // and stops when the control that had it refused to let it go.
    void btnFamiliaClick();
    void btnHabiitacaoClick();
    void btnOrdemProducaoClick();

    // The run; both tool-bar buttons come here, the sender telling the output.
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QComboBox *DBLookupComboBoxLinha = nullptr;
    TNumEdit *edtFamilia = nullptr;
    QLabel *lblFamilia = nullptr;
    QDateEdit *cxDateEditDataAbate = nullptr;
    QDateEdit *cxDateEditDataAbateFinal = nullptr;
    QCheckBox *cbFiltrarDataAbate = nullptr;
    QDateTimeEdit *cxDateEditDataDesossaInicial = nullptr;
    QDateTimeEdit *cxDateEditDataDesossaFinal = nullptr;
    QCheckBox *cbFiltrarDataDesossa = nullptr;
    TNumEdit *edtHabilitacao = nullptr;
    QLabel *lblHabilitacao = nullptr;
    QPlainTextEdit *edtOrdemProducao = nullptr;
    QLabel *txtOrdemProducao = nullptr;
    QPlainTextEdit *edtObservacao = nullptr; // none in variant 6
    QCheckBox *cbCamarasSequestro = nullptr;
    QCheckBox *ckbExibePeso = nullptr;
    QCheckBox *ckbExibeHorario = nullptr;
    QCheckBox *CkB_ExibirLegenda = nullptr;
    QCheckBox *chkExebirCamara = nullptr;
    QCheckBox *CkbExibirSisBov = nullptr;
    QRadioButton *rgOrdenacaoHorarioDesossa = nullptr; // item 1 of rgOrdenacao; none in variant 6
    QToolButton *btnFamilia = nullptr;
    QToolButton *btnHabiitacao = nullptr;
    QToolButton *btnOrdemProducao = nullptr;

private:
    // A control of the window's resource by its component name; throws R13Error naming it when the
    // resource lacks it.
    template<class T> T *control(const char *name) const;
    double linhaEscolhida() const;
    QToolButton *lookupButtonOf(const QObject *edit) const;
    static std::optional<double> pesquisarCodigo(const QString &sql);

    R13Variant m_variant;
    R13FilterData m_dados;
    R13Report *m_relatorio;
    MemoryTableModel *m_linhasModel = nullptr;
};
