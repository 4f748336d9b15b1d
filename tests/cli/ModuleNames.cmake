# The module loaded is the file named, whatever its name: Windows' loader
# adds ".dll" to a name without an extension, and would load a neighbour
# of that name instead of the file given (or say that the file given is
# missing when the neighbour alone is there). The folder holds a module
# that crashes on every trigger as "plugin" beside a sound one as
# "plugin.<ext>", a sound one under a name without an extension, and the
# sound one under its usual name alone.
set(names_folder "${CMAKE_CURRENT_BINARY_DIR}/module-names")
file(MAKE_DIRECTORY "${names_folder}")
add_custom_target(module_names_folder ALL
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:segv_module> "${names_folder}/plugin"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock> "${names_folder}/plugin.${suffix}"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock> "${names_folder}/tarvockmod"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarvock> "${names_folder}/tarvock.${suffix}"
  DEPENDS segv_module tarvock VERBATIM)
set(names_show "${CMAKE_CURRENT_SOURCE_DIR}/${show}")
cli_case(module_name_without_extension_find WORKDIR "${names_folder}"
         ARGS find --module plugin --bins "${names_show}" 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${crashed}")
cli_case(module_name_without_extension_validate STARTS_PROGRAMS WORKDIR "${names_folder}"
         ARGS validate --module plugin --rounds 10
         EXIT 1 STDOUT_MATCH "\nCRASH .*\n[0-7] passed, [1-8] failed\n$")
cli_case(module_name_without_extension_full_path WORKDIR "${names_folder}"
         ARGS find --module "${names_folder}/plugin" --bins "${names_show}" 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "${crashed}")
cli_case(module_name_without_extension_sound WORKDIR "${names_folder}"
         ARGS find --module tarvockmod --bins "${names_show}" 10
         EXIT 0 STDOUT_MATCH "^\"10\" -> video bin [0-9]+ \"10:[^\n]*\"\n$" STDERR_MATCH "^$")
cli_case(module_name_without_extension_absent WORKDIR "${names_folder}"
         ARGS find --module tarvock --bins "${names_show}" 10
         EXIT 2 STDOUT_MATCH "^$" STDERR_MATCH "^standin: cannot (load module|read) tarvock: [^\n]+\n$")
