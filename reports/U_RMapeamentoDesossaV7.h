#pragma once

#include "reports/R13FilterForm.h"

#include <memory>

namespace Ui {
class F_RMapeamentoDesossaV7;
}

// The filter window of report R13, variant 7 ("R13 - Mapeamento de Quartos Desossados"): the
// filters, the print options, the observation printed at the end of the report and the choice of
// row order.
class TF_RMapeamentoDesossaV7 : public R13FilterForm
{
    Q_OBJECT

public:
    explicit TF_RMapeamentoDesossaV7(QWidget *parent = nullptr);
    ~TF_RMapeamentoDesossaV7() override;

private:
    std::unique_ptr<Ui::F_RMapeamentoDesossaV7> ui;
};
