#pragma once

#include <QStringList>

// r13 plantdb create FILE [--days N] [--carcasses-per-day M] [--seed S] [--start YYYY-MM-DD]
//                         [--db-user U --db-password P] [--force]
// arguments: what follows "plantdb". Returns the process exit code.
int runPlantDbCommand(const QStringList &arguments);
