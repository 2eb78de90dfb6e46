#pragma once

#include "lookup/SelectionLookupDialog.h"

#include <memory>
#include <optional>

namespace Ui {
class F_PesquisaMultiplaSelecao7;
}

// The lookup in which the user marks any number of rows of a caller's statement with check boxes
// (form F_PesquisaMultiplaSelecao7). The statement's first column SEL (a constant 0) carries the
// marks; at most nine data columns follow. It always offers the word search; a search that finds
// exactly one row marks it and confirms. Not shared: a caller creates one window without an owner
// for each lookup and deletes it after Open (also when Open fails); nothing carries over.
class TF_PesquisaMultiplaSelecao7 : public SelectionLookupDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaMultiplaSelecao7(QWidget *parent = nullptr);
    ~TF_PesquisaMultiplaSelecao7() override;

    // Shows the window modally. Answers std::nullopt when the user cancels; otherwise the texts of
    // column ResultField (0-based, SEL at 0) of every marked row in table order, numbers with the
    // decimal comma and null as empty, and an empty list when no row is marked. DefaultField chooses
    // the first search column (counted from 0 with SEL at 0), DefaultOperator the operator (1-based,
    // 3 is "Contendo"); OrderField, when not blank, orders the rows from the start. A statement the
    // database rejects, one with more than ten columns, and one without SEL once rows are read after
    // OK fail with an R13Error for the caller to show.
    std::optional<QStringList> Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    const QString &OrderField);

    void FormShow();

protected:
    void confirmSingleHit() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::F_PesquisaMultiplaSelecao7> ui;
};
