/*
 * Builds the variant 7 filter window on the shared R13FilterForm.
 */
#include "reports/U_RMapeamentoDesossaV7.h"

#include "ui_U_RMapeamentoDesossaV7.h"

TF_RMapeamentoDesossaV7::TF_RMapeamentoDesossaV7(QWidget *parent)
    : R13FilterForm(R13Variant::V7, parent), ui(std::make_unique<Ui::F_RMapeamentoDesossaV7>())
{
    ui->setupUi(this);
    bindControls();
}

// Defined here because unique_ptr's deleter needs the complete Ui type.
TF_RMapeamentoDesossaV7::~TF_RMapeamentoDesossaV7() = default;
