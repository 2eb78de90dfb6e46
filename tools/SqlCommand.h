#pragma once

#include <QStringList>

// r13 sql [--dialect oracle|postgresql|sqlite] [--variant 7|6] [--company N] [the filter options of
//         r13 render]
//
// Prints every statement a run of report R13 with that filter executes, in the order it executes
// them, as an SQL*Plus script: before each statement a comment with its purpose and the values of
// its parameters, after it a line holding only "/". Oracle by default. Connects to no database;
// where a value comes from the plant's database, the comment says so. Refuses the filter options
// that r13 render refuses, with the same messages. arguments: what follows "sql". Returns the process
// exit code.
int runSqlCommand(const QStringList &arguments);
