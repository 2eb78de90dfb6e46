#pragma once

#include "reports/R13FilterForm.h"

#include <memory>

namespace Ui {
class F_RMapeamentoDesossaV6;
}

// The filter window of report R13, variant 6 ("R13 - Mapeamento de Quartos Desossados"): variant 7
// without the observation and without the choice of row order; its rows follow the deboning time.
class TF_RMapeamentoDesossaV6 : public R13FilterForm
{
    Q_OBJECT

public:
    explicit TF_RMapeamentoDesossaV6(QWidget *parent = nullptr);
    ~TF_RMapeamentoDesossaV6() override;

private:
    std::unique_ptr<Ui::F_RMapeamentoDesossaV6> ui;
};
