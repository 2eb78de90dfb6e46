#pragma once

#include "lookup/LookupDialog.h"

// A lookup whose rows carry selection marks: the field SEL (1 marked, 0 not) shown as a check box,
// and the buttons b_SelecionarTodos, b_DesmarcarTodos and b_InverterSelecao, which act on the rows
// the grid shows (the grid may be sorted by a title click and filtered from a title's menu). The
// marks live in the in-memory table only; nothing is written to the database.
class SelectionLookupDialog : public LookupDialog
{
    Q_OBJECT

public:
    void b_SelecionarTodosClick(); // b_SelecionarTodos: mark every row
    void b_DesmarcarTodosClick(); // b_DesmarcarTodos: unmark every row
    void b_InverterSelecaoClick(); // b_InverterSelecao: invert the marks

protected:
    using LookupDialog::LookupDialog;

    // Binds the three selection buttons, found by name, and the grid's sorting and filtering.
    void setUpSelection();

    // Sets SEL of every row the grid shows; nothing on an empty table, an error without SEL.
    enum class Marking { All, None, Invert };
    void markDisplayedRows(Marking marking);
};
