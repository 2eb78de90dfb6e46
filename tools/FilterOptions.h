#pragma once

#include "data/R13Error.h"
#include "reports/R13Filter.h"

#include <QCommandLineOption>
#include <QList>

#include <functional>
#include <optional>

class QCommandLineParser;
class R13FilterData;

// A bad value on the command line: the usage is wrong, not the run.
class UsageError : public R13Error
{
public:
    using R13Error::R13Error;
};

// The exit codes of the commands that take the filter: a failed run, and a wrong usage.
constexpr int commandFailed = 1;
constexpr int commandMisused = 2;

// Runs a command's body: a UsageError is printed and exits commandMisused, any other R13Error
// commandFailed.
int runReportingErrors(const std::function<int()> &body);

// The options of report R13's filter that the commands share (r13 render, r13 sql): the variant,
// the company in force, the line, family and habilitation, the date ranges, the orders, the print
// options, the ordering and the observation.
const QList<QCommandLineOption> &filterOptions();

// --variant: 7 unless it says 6; anything else throws UsageError.
R13Variant readVariant(const QCommandLineParser &parser);

// --company: the company the session puts in force; none when not given. Throws UsageError for a
// value that is not a whole number.
std::optional<qint64> readCompany(const QCommandLineParser &parser);

// The command line's filter over `filter` (the filter window's defaults), without the database:
// the codes as given, their captions "<Todas>" (checkCodes gives a description). Throws UsageError
// for malformed or contradictory options, R13Error with the window's message for a code that no
// plant can hold.
void readFilterOptions(const QCommandLineParser &parser, R13Filter &filter);

// The codes of the command line checked as the window's exit checks check them, on the plant's
// database: a line must be one the user may choose, a family or habilitation other than 0 must exist,
// and its description becomes the caption. Throws R13Error with the window's message.
void checkCodes(const QCommandLineParser &parser, const R13FilterData &data, R13Filter &filter);
