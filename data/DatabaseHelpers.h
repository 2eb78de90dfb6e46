#pragma once

#include "data/TaggedValue.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

// The small database routines the windows share. Each runs one statement on
// Global_Library->DBXConnection and frees it on every path; database errors propagate unchanged,
// except in GetLogotipo.

// The logo (a BMP image) of the company in force; a null image when there is none, it is not a BMP,
// or anything fails.
QImage GetLogotipo();

// The text of `campo` in the first row of `tabela` whose `campoChave` equals the key value (bound as a
// parameter, keeping its kind): an empty text when that column is null, a Null value when no row
// matches. Numbers come in the library-wide number format. A non-empty `condicaoExtra` adds the
// line "AND (condicaoExtra)". The names and the condition are program text, never user input.
TaggedValue GetValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                          const QString &condicaoExtra, const TaggedValue &valorChave);

// The database server's local date and time, in whole seconds.
QDateTime GetDataServidor();

// Deletes every value of a key of the key list NORTA.CLAUSULA_IN.
void DeleteClausulaIn(qint32 chave);

// Inserts one value under a key: 16/32-bit integers, floats, currency and bytes land in NUMERO,
// dates in DATA, texts in CARACTER. Any other kind throws R13Error "Tipo de dado inválido!" before
// anything runs.
void InsertClausulaIn(qint32 chave, const TaggedValue &valor);

class SqlDialect;

// The statement texts of the routines above, in a dialect, as they run them (lines of the
// statement), for a reader of what the routines execute.
namespace DatabaseHelpersSql {
QStringList getLogotipo(const SqlDialect &dialect);
// Parameter 1: the key value.
QStringList getValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                          const QString &condicaoExtra);
QStringList getDataServidor(const SqlDialect &dialect);
// Parameter Chave.
QStringList deleteClausulaIn(const SqlDialect &dialect);
// Parameters CHAVE and DADOS; the column follows the kind of the value. Throws R13Error "Tipo de
// dado inválido!" for a kind the key list does not hold.
QStringList insertClausulaIn(const SqlDialect &dialect, const TaggedValue &valor);
} // namespace DatabaseHelpersSql
