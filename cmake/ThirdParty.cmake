# CLI11 and nlohmann-json, the command line's two header-only packages,
# found through their package configuration files.
#
# A cross build finds them among the build machine's packages too: they hold
# no code for any one platform. Its compiler must not see the build
# machine's include folder, though (its C library headers would shadow the
# target's), so there the packages' own header folders are copied into the
# build tree and the imported targets point at the copy.
if(CMAKE_CROSSCOMPILING)
  set(tarvock_find_mode CMAKE_FIND_ROOT_PATH_BOTH)
else()
  set(tarvock_find_mode "")
endif()
find_package(CLI11 2.1 CONFIG REQUIRED ${tarvock_find_mode})
find_package(nlohmann_json 3.10 CONFIG REQUIRED ${tarvock_find_mode})

if(CMAKE_CROSSCOMPILING)
  set(tarvock_staged ${CMAKE_BINARY_DIR}/third_party/include)
  # Each imported target with the folder of its headers under its include folder.
  foreach(target_and_folder CLI11::CLI11=CLI nlohmann_json::nlohmann_json=nlohmann)
    string(REPLACE "=" ";" target_and_folder ${target_and_folder})
    list(GET target_and_folder 0 target)
    list(GET target_and_folder 1 folder)
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set(found "")
    foreach(include IN LISTS includes)
      if(EXISTS ${include}/${folder})
        set(found ${include}/${folder})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${target}: no ${folder}/ under its include folders ${includes}")
    endif()
    file(COPY ${found} DESTINATION ${tarvock_staged})
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${tarvock_staged})
  endforeach()
endif()
