#pragma once

#include <QStringList>

// r13 render --db FILE [--variant 7|6] [--pdf OUT.pdf] [--csv ROWS.csv] [--legend-csv LEGEND.csv]
//            [--user NAME] [--company N] [--line ID] [--family CODE] [--habilitation ID]
//            [--slaughter-from D --slaughter-to D | --no-slaughter-range]
//            [--deboning-from DT --deboning-to DT] [--orders N,N,...] [--no-sequestration]
//            [--no-weight] [--no-time] [--no-legend] [--no-chamber] [--no-sisbov]
//            [--order-by sequence|time] [--observation TEXT] [--password-file FILE]
//
// Renders report R13 headless with the filter window's defaults for every option not given. The
// database password comes from the environment variable R13_DB_PASSWORD or from the first line of
// --password-file, never from the command line itself. arguments: what follows "render". Needs a
// QGuiApplication. Returns the process exit code.
int runRenderCommand(const QStringList &arguments);
