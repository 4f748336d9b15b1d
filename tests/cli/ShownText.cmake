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

endif()
