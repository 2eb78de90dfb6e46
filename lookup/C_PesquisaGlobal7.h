#pragma once

#include "lookup/LookupDialog.h"

#include <QVariant>
#include <memory>

namespace Ui {
class F_PesquisaGlobal7;
}

// The library's general lookup window (form F_PesquisaGlobal7): the rows of a caller's SELECT in
// a grid, narrowed by a word search on one column, reordered by a click on a column title, answering
// the value of one column of the confirmed row. Columns named ROWID (in any case) are hidden, and
// the search list leaves out the last of them. The library keeps one shared instance (F_PesquisaGlobal7); the search word, the case
// option and the list choices stay from one use to the next.
class TF_PesquisaGlobal7 : public LookupDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows the window modally over the rows of SQL and answers the confirmed row's value of column
    // ResultField as the table holds it (number, text or date-time); a null QVariant when the user
    // cancels or confirms no row. Columns count from 1 in the statement's order, ROWID columns
    // included. With pgWordSearch, DefaultField chooses the first search column and DefaultOperator
    // the first operator (3 is "Contendo"). OrderField, when not blank, orders the rows from the
    // start. Errors of the opening (a statement the database rejects) reach the caller.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    void DBGrid1DblClick(); // DBGrid1: the grid of found rows
    // Orders the rows by the clicked column, ascending; the WHERE line of the last search stays.
    void DBGrid1TitleClick(int column);
    void FormShow();

protected:
    void cdsMainAfterOpen() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::F_PesquisaGlobal7> ui;
};

// The shared instance (see SharedLookups.h).
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;
