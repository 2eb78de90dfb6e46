#pragma once

// libpq's functions the module calls itself, found in the libpq that Qt's driver loaded: the module
// does not need libpq where no server is used. Used by the row reader and the asynchronous query.

struct pg_conn;
struct pg_result;
struct pg_cancel;
using PGconn = pg_conn;
using PGresult = pg_result;
using PGcancel = pg_cancel;

struct LibPq
{
    // libpq's numbers of the states read here (ExecStatusType, ConnStatusType, PGTransactionStatusType).
    enum : int {
        CommandOk = 1,
        TuplesOk = 2,
        FatalError = 7,
        SingleTuple = 9,
        ConnectionOk = 0,
        TransactionIdle = 0,
    };
    static constexpr int diagSqlState = 'C';

    // Reading a result.
    int (*ntuples)(const PGresult *) = nullptr;
    int (*nfields)(const PGresult *) = nullptr;
    char *(*fname)(const PGresult *, int) = nullptr;
    unsigned (*ftype)(const PGresult *, int) = nullptr;
    int (*getisnull)(const PGresult *, int, int) = nullptr;
    char *(*getvalue)(const PGresult *, int, int) = nullptr;
    int (*getlength)(const PGresult *, int, int) = nullptr;
    // Running a statement without waiting for it.
    int (*sendQueryParams)(PGconn *, const char *, int, const unsigned *, const char *const *, const int *, const int *,
                           int) = nullptr;
    int (*setSingleRowMode)(PGconn *) = nullptr;
    int (*consumeInput)(PGconn *) = nullptr;
    int (*isBusy)(PGconn *) = nullptr;
    PGresult *(*getResult)(PGconn *) = nullptr;
    int (*resultStatus)(const PGresult *) = nullptr;
    char *(*resultErrorMessage)(const PGresult *) = nullptr;
    char *(*resultErrorField)(const PGresult *, int) = nullptr;
    void (*clear)(PGresult *) = nullptr;
    int (*socket)(const PGconn *) = nullptr;
    int (*status)(const PGconn *) = nullptr;
    int (*transactionStatus)(const PGconn *) = nullptr;
    char *(*errorMessage)(const PGconn *) = nullptr;
    // Stopping it.
    PGcancel *(*getCancel)(PGconn *) = nullptr;
    int (*cancel)(PGcancel *, char *, int) = nullptr;
    void (*freeCancel)(PGcancel *) = nullptr;
    // The server's notices.
    using NoticeProcessor = void (*)(void *, const char *);
    NoticeProcessor (*setNoticeProcessor)(PGconn *, NoticeProcessor, void *) = nullptr;

    // The functions, or none at all (complete() false) where libpq or one of them cannot be found.
    static const LibPq &instance();
    bool complete() const { return found; }

    bool found = false; // set by the loading once every function is there
};
