# r13_export_boundary(<target>): adds the C boundary (the exports of r13_exports.h and the interface
# they call) to a shared library, with what the export table needs: the exports visible, nothing
# else, and on Windows the names undecorated (SetEmpresa, not SetEmpresa@8) in r13.dll.
# The library (library/CMakeLists.txt) and the 32-bit Windows boundary check both use it.
function(r13_export_boundary target)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_sources(${target} PRIVATE ${dir}/r13_exports.h ${dir}/r13_exports.cpp ${dir}/ExportTarget.h)
  target_compile_definitions(${target} PRIVATE R13_BUILDING_LIBRARY)
  target_include_directories(${target} PRIVATE ${dir}/..)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME r13)
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_link_options(${target} PRIVATE -Wl,--kill-at)
  endif()
endfunction()
