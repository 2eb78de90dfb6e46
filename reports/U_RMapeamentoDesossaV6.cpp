#include "reports/U_RMapeamentoDesossaV6.h"

#include "ui_U_RMapeamentoDesossaV6.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// The row labels and option boxes of this window are only as wide as their texts in the resource's
// font; where the font in use draws a text wider, the control grows (a right-aligned label to the
// left, keeping its right edge; an option box to the right) so that no caption is cut.
void fitToText(QWidget *control, bool growLeft)
{
    const int needed = control->sizeHint().width();
    if (needed <= control->width())
        return;
    QRect geometry = control->geometry();
    if (growLeft)
        geometry.setLeft(geometry.right() + 1 - needed);
    else
        geometry.setWidth(needed);
    control->setGeometry(geometry);
}

} // namespace

TF_RMapeamentoDesossaV6::TF_RMapeamentoDesossaV6(QWidget *parent)
    : R13FilterForm(R13Variant::V6, parent),
      ui(std::make_unique<Ui::F_RMapeamentoDesossaV6>())
{
    ui->setupUi(this);
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label4, ui->Label5, ui->Label3, ui->lblOrdemProducao})
        fitToText(label, true);
    for (QCheckBox *box : {ui->cbCamarasSequestro, ui->ckbExibePeso, ui->ckbExibeHorario, ui->CkB_ExibirLegenda,
                           ui->chkExebirCamara, ui->CkbExibirSisBov})
        fitToText(box, false);
    bindControls();
}

TF_RMapeamentoDesossaV6::~TF_RMapeamentoDesossaV6() = default;
