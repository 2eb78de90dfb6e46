/*
 * Loads libpq at run time and fills a table of its function pointers. The first call of
 * LibPq::instance() does the loading and later calls get the same table, including an empty one
 * after a failure, so callers check complete() before using a pointer.
 */
#include "data/postgres/LibPq_p.h"

#include <QLibrary>

namespace {

// The cast takes its type from the member passed in and nothing checks it, so each declaration in
// LibPq must match libpq's real signature.
template<typename Function> bool resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

LibPq load()
{
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("libpq"));
#else
    // Asks for major version 5 (libpq.so.5 on Linux), since the unversioned name often comes only
    // with development packages.
    QLibrary library(QStringLiteral("pq"), 5);
#endif
    LibPq f;
    if (!library.load())
        return f;
    // The library stays loaded: Qt's driver holds it as well, and the functions are kept.
    const bool found =
        resolve(library, f.ntuples, "PQntuples") && resolve(library, f.nfields, "PQnfields") &&
        resolve(library, f.fname, "PQfname") && resolve(library, f.ftype, "PQftype") &&
        resolve(library, f.getisnull, "PQgetisnull") && resolve(library, f.getvalue, "PQgetvalue") &&
        resolve(library, f.getlength, "PQgetlength") && resolve(library, f.sendQueryParams, "PQsendQueryParams") &&
        resolve(library, f.setSingleRowMode, "PQsetSingleRowMode") &&
        resolve(library, f.consumeInput, "PQconsumeInput") && resolve(library, f.isBusy, "PQisBusy") &&
        resolve(library, f.getResult, "PQgetResult") && resolve(library, f.resultStatus, "PQresultStatus") &&
        resolve(library, f.resultErrorMessage, "PQresultErrorMessage") &&
        resolve(library, f.resultErrorField, "PQresultErrorField") && resolve(library, f.clear, "PQclear") &&
        resolve(library, f.socket, "PQsocket") && resolve(library, f.status, "PQstatus") &&
        resolve(library, f.transactionStatus, "PQtransactionStatus") &&
        resolve(library, f.errorMessage, "PQerrorMessage") && resolve(library, f.getCancel, "PQgetCancel") &&
        resolve(library, f.cancel, "PQcancel") && resolve(library, f.freeCancel, "PQfreeCancel") &&
        resolve(library, f.setNoticeProcessor, "PQsetNoticeProcessor");
    // The && chain stops at the first missing name; returning a fresh table discards the pointers
    // already filled in.
    if (!found)
        return LibPq();
    f.found = true;
    return f;
}

} // namespace

const LibPq &LibPq::instance()
{
    static const LibPq functions = load();
    return functions;
}
