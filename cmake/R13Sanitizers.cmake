# The sanitized build (R13_SANITIZE) and the sanitizer settings every registered test runs with.
#
# Compile and link:
#   -fsanitize=address        out-of-bounds, use-after-free and double frees on heap and stack; it
#                             brings LeakSanitizer, which reports at exit what is still allocated
#                             and no longer reachable.
#   -fsanitize=undefined      signed overflow, bad shifts, bad casts and enum values, misaligned and
#                             null accesses.
#   -fno-sanitize-recover=undefined
#                             undefined behaviour ends the program, so a test cannot pass over it
#                             with only a line on standard error.
#   -fno-omit-frame-pointer   keeps frame pointers, which the sanitizers' fast unwinder walks: the
#                             reports (and the leak suppressions, matched against their frames)
#                             then show the whole call chain.
if(R13_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Run time (the environment of every test; a program built without sanitizers ignores it):
#   ASAN_OPTIONS
#     detect_leaks=1          leak detection at exit: a test whose program leaks fails.
#     halt_on_error=1         the first memory error ends the program with a failure (ASan's default,
#                             written down so no test run can turn it off by accident).
#   LSAN_OPTIONS
#     suppressions=...        cmake/lsan.supp: what Qt, fontconfig and the database drivers allocate
#                             once per process and keep until it ends (each entry says why).
#     print_suppressions=0    the list of suppressions that matched is noise in a passing test's log.
#   UBSAN_OPTIONS
#     print_stacktrace=1      an undefined-behaviour report names the call chain, not just the line.
set(R13_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1")
