# The modules, in the order of their dependencies, and what each may include besides its own
# headers: a module names only modules before it. The layering test (tests/layering) fails on an
# include of a source file that goes against this table, and on a private header (_p.h) included
# outside its module (its module's tests and benchmarks may include it). docs/ARCHITECTURE.md
# draws the same table.
set(R13_MODULES compat platform traceability format data plantdb plantgen reportengine forms lookup reports library host tools)

set(R13_MODULE_USES_compat "")
set(R13_MODULE_USES_platform "")
set(R13_MODULE_USES_traceability "")
set(R13_MODULE_USES_format compat)
set(R13_MODULE_USES_data platform format compat)
set(R13_MODULE_USES_plantdb data format compat)
set(R13_MODULE_USES_plantgen plantdb data format compat)
set(R13_MODULE_USES_reportengine format compat)
set(R13_MODULE_USES_forms reportengine data format compat)
set(R13_MODULE_USES_lookup forms reportengine data format compat)
set(R13_MODULE_USES_reports lookup forms reportengine data format compat)
set(R13_MODULE_USES_library reports lookup forms reportengine plantdb data traceability format platform compat)
# The reference host loads the library by path: it knows only the exports' header.
set(R13_MODULE_USES_host library)
set(R13_MODULE_USES_tools reports lookup forms reportengine plantgen plantdb data format compat)
