# The Windows version resources of tarvock.dll and standin.exe: file and
# product version, description, product name and the commit, as Explorer
# shows them and as standin describe reads the module's back.
enable_language(RC)
function(tarvock_version_resource target type description)
  set(resource_type ${type})
  set(resource_description ${description})
  set(resource_name ${target})
  if(type STREQUAL "VFT_DLL")
    set(resource_file ${target}${CMAKE_SHARED_MODULE_SUFFIX})
  else()
    set(resource_file ${target}${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(rc ${CMAKE_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${tarvock_commit_folder})
  # The resource compiler's includes are not tracked: a new commit rebuilds it.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
                              ${tarvock_commit_folder}/tarvock_commit.h)
  add_dependencies(${target} tarvock_commit)
endfunction()
