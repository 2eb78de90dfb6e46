/*
 * Sends each beep to one process-wide handler, or to the system beep while none is installed.
 */
#include "forms/DefaultBeep.h"

#include <QApplication>

namespace {
BeepHandler g_handler = nullptr;
}

void defaultBeep()
{
    if (g_handler)
        g_handler();
    else
        QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler handler)
{
    const BeepHandler previous = g_handler;
    g_handler = handler;
    return previous;
}
