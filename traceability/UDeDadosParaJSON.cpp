/*
 * Keeps a process-wide count of live entries: the constructor raises it, the destructor lowers it,
 * and with copying deleted no entry escapes the count.
 */
#include "traceability/UDeDadosParaJSON.h"

#include <atomic>

namespace {
std::atomic<int> g_liveEntries{0};
}

TDeDadosParaJSON::TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon)
{
    ++g_liveEntries;
}

TDeDadosParaJSON::~TDeDadosParaJSON()
{
    --g_liveEntries;
}

int TDeDadosParaJSON::liveCount()
{
    return g_liveEntries;
}
