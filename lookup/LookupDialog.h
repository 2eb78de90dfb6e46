#pragma once

#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "lookup/LookupSql.h"
#include "lookup/MenuShortcuts.h"

#include <QDialog>
#include <QStringList>

class LookupGridModel;
class MemoryTableModel;
class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

// What the three lookup dialogs share: a caller's statement wrapped with the WHERE and ORDER BY
// markers and read whole into the in-memory table cdsMain (query is its provider, on the main
// connection DBXConnection); the grid over that table; the word search with its column list
// ComboBox1, operator list ComboBox2, search box Word_Search and case options; the single-hit rule;
// the buttons B_OK, B_Cancela and B_Localiza; and the key map of the menus PopupMenu1 (OK1 Enter,
// Cancela1 Esc, Pesquisar1 F3) and PopupMenu2 (Localizar1 Enter, in the search box).
//
// A dialog builds these components in its own form under those names and calls setUpLookup().
// Errors of the handlers are shown in an error box and the window stays open.
class LookupDialog : public QDialog
{
    Q_OBJECT

public:
    ~LookupDialog() override;

    // The statement in force, line by line, and the rows it read.
    QStringList statement() const { return query.sql(); }
    const MemoryTable &rows() const { return cdsMain; }

    // The predicate of a search, as the main connection's database reads it.
    QString Predicado(const QString &operador, const QString &valor) const
    {
        return LookupSql::Predicado(operador, valor, dialect());
    }

    void B_OKClick(); // B_OK: confirm the chosen row
    void B_CancelaClick(); // B_Cancela: close without a choice
    void B_LocalizaClick(); // B_Localiza: search ("Localizar")
    void OK1Click(); // menu items: OK1 confirm (Enter),
    void Cancela1Click(); // Cancela1 cancel (Esc),
    void Pesquisar1Click(); // Pesquisar1 to the search box (F3)
    // Searches, then puts the focus in the grid.
    void Localizar1Click();
    // The search button is enabled while the search box (Word_Search) holds a character.
    void Word_SearchChange();

protected:
    // Needs the library's data module: every query runs on its main connection.
    explicit LookupDialog(QWidget *parent);

    // Finds the shared components by name and binds their handlers, the grid (over cdsMain) and
    // the menus with their owners.
    void setUpLookup(const LookupSql::Wrapping &wrapping, QTableView *grid, const QVector<MenuOwner> &menus);

    // A component of the form, by name.
    template<class T> T *component(const char *name) const
    {
        T *found = findChild<T *>(QLatin1String(name));
        if (!found)
            throw R13Error(QStringLiteral("Componente %1 ausente da janela de pesquisa.").arg(QLatin1String(name)));
        return found;
    }

    // Opening: the caller's statement wrapped (with an ORDER BY line for an order field) and run.
    void openStatement(const QString &sql, const QString &orderField = QString());
    // Shows or hides the search panel and its button, and enables or disables the search shortcut.
    void showSearch(bool shown);
    // The table's field names into the column list.
    void fillSearchColumns();
    // Removes an item of the column list; the chosen column stays chosen, and nothing is chosen when
    // it was the removed one.
    void removeSearchColumn(int index);
    // Fails, before the window shows, when the grid cannot show every column of the statement.
    void checkColumnCount(int maximum) const;
    // Shows only the first columns of the statement (all with a negative count), sized to their
    // content or sharing the grid's width; applied after every opening of the table.
    void setColumnLayout(int shownColumns, bool shareWidth);
    // The check-box field of the grid (the selection marks), or none.
    void setCheckField(const QString &fieldName);
    // Focus to the search box with its whole text selected, so that typing replaces it.
    void focusSearchBox();

    // The lines a search splices its WHERE line into: by default the statement in force.
    virtual QStringList searchStatement();
    // The single-hit rule: a search that finds exactly one row confirms it when this answers true.
    virtual bool singleHitConfirms() const { return true; }
    virtual void confirmSingleHit() { B_OKClick(); }
    // After each opening of the table: lays out the grid's columns.
    virtual void cdsMainAfterOpen();

    // Runs the statement's new lines into the table, under the hourglass cursor.
    void reopen(const QStringList &lines);

    CaseOption caseOption() const;
    // The dialect of the main connection, which writes column names and patterns into the lines.
    const SqlDialect &dialect() const;
    // The rows the grid shows, and the table row (from 0) of a grid cell.
    LookupGridModel *gridModel() const { return m_gridModel; }
    int tableRow(const QModelIndex &gridIndex) const;

    SqlStatement query;
    MemoryTable cdsMain;
    // 1 when the window offers the word search, else 0; the show handler reads it.
    int Tag = 0;

    QTableView *grid = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QWidget *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;

private:
    // Columns sized to their contents that do not fit the grid widen the window, up to the screen.
    void widenForColumns();
    void search();
    void applySingleHitRule();
    QModelIndex currentGridIndex() const;
    void showCurrentRow();
    void tableCursorFollowsGrid(const QModelIndex &current);

    LookupSql::Wrapping m_wrapping;
    MemoryTableModel *m_model = nullptr;
    LookupGridModel *m_gridModel = nullptr;
    int m_shownColumns = -1;
    bool m_shareWidth = false;
};
