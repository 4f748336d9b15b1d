# The Windows version resource of tarvock.dll: file and product version,
# description and product name, all from the project's version, as
# Explorer shows them and as standin describe reads them back.
enable_language(RC)
configure_file(${PROJECT_SOURCE_DIR}/plugin/tarvock.rc.in ${CMAKE_BINARY_DIR}/tarvock.rc @ONLY)
target_sources(tarvock PRIVATE ${CMAKE_BINARY_DIR}/tarvock.rc)
