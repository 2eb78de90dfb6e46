#include "reports/U_RMapeamentoDesossaV6.h"

#include "ui_U_RMapeamentoDesossaV6.h"

TF_RMapeamentoDesossaV6::TF_RMapeamentoDesossaV6(QWidget *parent)
    : R13FilterForm(R13Variant::V6, parent),
      ui(std::make_unique<Ui::F_RMapeamentoDesossaV6>())
{
    ui->setupUi(this);
    bindControls();
}

TF_RMapeamentoDesossaV6::~TF_RMapeamentoDesossaV6() = default;
