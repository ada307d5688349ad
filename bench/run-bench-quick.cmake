# Runs one benchmark in its quick mode and checks that it measured: exit code 0 and a last line "ratio=...".
# The benchmark makes its own temporary home (BenchUtils::HeadlessEnvironment); the platform is offscreen.
file(REMOVE_RECURSE "${BENCH_WORKDIR}")
file(MAKE_DIRECTORY "${BENCH_WORKDIR}")
set(ENV{QT_QPA_PLATFORM} "offscreen")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{PELICANSTONE_BENCH_HOME})
execute_process(COMMAND "${BENCH_EXECUTABLE}" --quick
  WORKING_DIRECTORY "${BENCH_WORKDIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
message("${output}")
if(errors)
  message("${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${BENCH_EXECUTABLE} --quick failed: ${result}")
endif()
string(STRIP "${output}" stripped)
string(REGEX MATCH "[^\n]*$" last_line "${stripped}")
# A figure, not "inf", "nan" or a negative stand-in for a side that did not run.
if(NOT last_line MATCHES "^ratio=[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?( |$)")
  message(FATAL_ERROR "${BENCH_EXECUTABLE} --quick did not end with a ratio= figure; last line: ${last_line}")
endif()
