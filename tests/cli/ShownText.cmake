# Text a person reads as it is written. A path shows its letters, and a
# Windows path's backslashes as backslashes ("é\tarv" is no tab); only a
# control character or a byte that is not UTF-8 is marked, as <hh>.
cli_case(path_shown_with_its_letters ARGS find --bins "no-such é\\tarv.bins" 1
         EXIT 2 STDERR_MATCH "^standin: cannot read no-such é\\\\tarv\\.bins: No such file or directory\n$")

if(WIN32)
  # The system's reason, in the user's language (Wine's follows LC_ALL), in
  # UTF-8, with the module's name where the reason has a place for it: a
  # file with a PE header of this width and nothing after it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(own_width_header pe64.dll)
  else()
    set(own_width_header pe32.dll)
  endif()
  foreach(language_case
      "C.UTF-8|Bad EXE format for ${own_width_header}\\."
      "de_DE.UTF-8|Fehlerhaftes EXE-Format für ${own_width_header}\\."
      "ja_JP.UTF-8|${own_width_header} の EXE フォーマットが不正です。")
    string(REPLACE "|" ";" language_case "${language_case}")
    list(GET language_case 0 language)
    list(GET language_case 1 reason)
    string(REGEX REPLACE "[._-]" "" tag "${language}")
    cli_case(system_reason_${tag} WORKDIR ${headers}
             ARGS find --module ${own_width_header} --bins ${CMAKE_CURRENT_SOURCE_DIR}/${show} 1
             EXIT 2 STDERR_MATCH "^standin: cannot load module ${own_width_header}: ${reason}\n$")
    set_tests_properties(cli.system_reason_${tag} PROPERTIES ENVIRONMENT LC_ALL=${language})
  endforeach()

  # On a console the program's text shows with its letters, results and
  # messages alike, where its UTF-8 bytes would show in the console's code
  # page ("12:Θ¢╖Θ│┤", "caf├⌐").
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/letters.bins "[video]\n11:café\n12:雷鳴\n")
  cli_case(console_results PROGRAM $<TARGET_FILE:console_screen> WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS $<TARGET_FILE:standin> find --bins letters.bins --json 12 11
           EXIT 0 STDOUT_MATCH "\n *\"binName\": \"12:雷鳴\",\n.*\n *\"binName\": \"11:café\",\n")
  cli_case(console_messages PROGRAM $<TARGET_FILE:console_screen> WORKDIR ${CMAKE_CURRENT_BINARY_DIR}
           ARGS $<TARGET_FILE:standin> find --bins "雷鳴 café.bins" 1
           EXIT 2 STDOUT_MATCH "^standin: cannot read 雷鳴 café\\.bins: No such file or directory\n$")
  # The console is written a few hundred bytes at a time: a character that
  # one write cuts (in the first name, at the output's 256th byte) shows
  # whole.
  string(REPEAT "雷" 50 run)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/runs.bins "[video]\n1:x${run}\n2:${run}\n")
  cli_case(console_cut_characters PROGRAM $<TARGET_FILE:console_screen>
           WORKDIR ${CMAKE_CURRENT_BINARY_DIR} ARGS $<TARGET_FILE:standin> list --bins runs.bins --json
           EXIT 0 STDOUT_MATCH "\n *\"name\": \"1:x${run}\"\n.*\n *\"name\": \"2:${run}\"\n")
endif()
