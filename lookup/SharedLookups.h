#pragma once

// The library's two shared lookup windows, F_PesquisaGlobal7 and F_PesquisaGlobal7Report. Library
// start creates them once the data module exists (their queries run on its main connection), and
// LibExit destroys them before the data module: the single-selection window first, then the report
// lookup. Creating them again replaces the previous ones; destroying them twice is harmless.
void createSharedLookups();
void destroySharedLookups();
