# standin validate: every test in a child process; a verdict line to trust.
# The seeded input fuzz runs long enough in the native build to find a fault
# that shows once in a few thousand sequences (about 3 s there); the
# sanitizers and Wine run fewer.
if(WIN32 OR TARVOCK_SANITIZE OR CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(validate_rounds 5000)
else()
  set(validate_rounds 100000)
endif()
cli_case(validate STARTS_PROGRAMS ARGS validate --seed 20261222 --rounds ${validate_rounds}
         EXIT 0 STDOUT_MATCH "^validating [^\n]+\nPASS export surface: exported symbols 1 \\(GetActorInfo\\), unresolved symbols at load 0\nPASS record: .*PASS lifecycle: .* live blocks left 0; .*PASS buffers: .*overruns 0, unterminated copies 0.*PASS host answers: .*PASS input fuzz: sequences ${validate_rounds} .*mismatches 0, crashes 0, seed 20261222\nPASS determinism: .*\nPASS host faults: names of 1000 bytes without NUL 4 of 4, empty names 4 of 4, 18 handler calls with a null argument: service calls 0, double disposal 1 free, 2 reports, changed name string 4 of 4, picture record of 4112 bytes filled, host faults 0\n8 passed, 0 failed\n$")
cli_case(validate_json STARTS_PROGRAMS ARGS validate --seed 5 --rounds 50 --json
         EXIT 0 STDOUT_MATCH "\"tests\": \\[.*\"verdict\": \"pass\".*\"passed\": 8,\n  \"failed\": 0\n}\n$")
# A file that exports no GetActorInfo is not this program's kind of module:
# an error in a few words (how many names it exports, the first of them),
# not eight failed tests. libm is one such on every Linux system.
cli_case(validate_no_entry STARTS_PROGRAMS ARGS validate --module ${modules}/no_entry_module.${suffix} --rounds 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: cannot load module [^\n]+no_entry_module[^\n]+: it exports no GetActorInfo, so it is not a module of this kind: 1 name exported \\(SomethingElse\\)\n$")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND EXISTS /lib/x86_64-linux-gnu/libm.so.6 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  cli_case(validate_system_library NATIVE ARGS validate --module /lib/x86_64-linux-gnu/libm.so.6 --rounds 10
           EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: cannot load module /lib/x86_64-linux-gnu/libm.so.6: it exports no GetActorInfo, so it is not a module of this kind: [0-9]+ names exported \\([^,\n]+, [^,\n]+, [^,\n]+, [^,\n]+, [^,\n]+, \\.\\.\\.\\)\n$")
endif()
cli_case(validate_crashing_module STARTS_PROGRAMS ARGS validate --module ${modules}/crashing_module.${suffix} --rounds 10
         EXIT 1 STDOUT_MATCH "PASS export surface.*FAIL record: slots 1 handlers, 0 null, 2 kept.*CRASH lifecycle: \n    the test process ended without a verdict: .*\n[0-9] passed, [1-8] failed\n$")
