#pragma once

#include "lookup/SelectionLookupDialog.h"

#include <QColor>
#include <QVariant>
#include <memory>
#include <optional>

namespace Ui {
class F_PesquisaGlobal7Report;
}

// The parameters of the report lookup, set by the caller before each Open and consumed by it.
struct TParametrosPesquisa
{
    QString Sql; // the caller's statement
    QVariant ResultField; // not read by the dialog
    QVariant DefaultField; // 1-based among the searchable columns
    QVariant DefaultOperator; // 1-based; 3 is "Contendo"
    QString nomeCampoAtivo; // status column (upper case); empty: found from the statement
    pgStyle Style = pgWordSearch; // not read by the dialog, which always offers the word search
    bool utilizaMultiplasSelecao = false; // multi-selection mode (SEL column with check boxes)
};

// The lookup of the report filter windows (form F_PesquisaGlobal7Report): the rows of
// parametrosPesquisa.Sql with the word search, searched once by itself each time it shows. When the
// statement has a status column (named by nomeCampoAtivo, or ATIVO when the statement mentions those
// letters anywhere), the check boxes "Ativos" and "Inativos" filter the rows by it and inactive rows
// show in red. In multi-selection mode the statement's first column SEL carries check-box marks.
// The library keeps one shared instance (F_PesquisaGlobal7Report).
class TF_PesquisaGlobal7Report : public SelectionLookupDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    // 0-based position of the result column among the caller's columns (SEL not counted).
    int ResultField = 0;

    // Shows the window modally. Answers std::nullopt when the user cancels, and when the window
    // could not open (a statement the database rejects), after showing the database's message.
    // Otherwise a list of texts of the result column (numbers with the decimal comma, null as empty):
    // single selection, the confirmed row's (one empty text when there is no row); multi-selection,
    // every marked row's in table order, or the only row's, marked or not. parametrosPesquisa is back
    // at its reset values afterwards, whatever the outcome.
    std::optional<QStringList> Open();

    struct CellColours
    {
        QColor text;
        QColor background;
    };
    // The colours of the cells of a table row (from 0), selected or not.
    CellColours cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const;

    void FormShow();
    void FormCloseQuery(int result);
    void chkAtivosClick(); // chkAtivos: show active records ("Ativos")
    void chkInativosClick(); // chkInativos: show inactive records ("Inativos")
    void cxGrid1DBTableView1DblClick(); // cxGrid1DBTableView1: the grid of found rows

protected:
    QStringList searchStatement() override;
    bool singleHitConfirms() const override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void resetParametros();
    void prepareOpen();
    void addResults(QStringList &list);
    bool statusFilterShown() const;
    void searchByStatus();

    std::unique_ptr<Ui::F_PesquisaGlobal7Report> ui;
    bool vAtualizandoCheck = false;
    bool m_showSearch = false; // the search run by the show handler never confirms
    int m_statusField = -1;
};

// The shared instance (see SharedLookups.h).
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;
