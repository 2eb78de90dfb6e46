/*
 * Keeps two global window pointers, each set to null once its window is deleted, so that a
 * repeated delete does nothing.
 */
#include "lookup/SharedLookups.h"

#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"

void createSharedLookups()
{
    destroySharedLookups();
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7;
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report;
}

void destroySharedLookups()
{
    delete F_PesquisaGlobal7;
    F_PesquisaGlobal7 = nullptr;
    delete F_PesquisaGlobal7Report;
    F_PesquisaGlobal7Report = nullptr;
}
