#include "reports/U_RMapeamentoDesossaV6.h"

#include "ui_U_RMapeamentoDesossaV6.h"

#include <QLabel>

TF_RMapeamentoDesossaV6::TF_RMapeamentoDesossaV6(QWidget *parent)
    : R13FilterForm(R13Variant::V6, parent), ui(std::make_unique<Ui::F_RMapeamentoDesossaV6>())
{
    ui->setupUi(this);
    // This window's row labels are only as wide as their texts in the resource's font.
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label4, ui->Label5, ui->Label3, ui->lblOrdemProducao})
        fitToText(label, true);
    bindControls();
}

TF_RMapeamentoDesossaV6::~TF_RMapeamentoDesossaV6() = default;
