# Packages, made by CPack from the two install components.
#
# Two archives per platform: tarvock-<version>-<platform>.tar.gz (.zip on
# Windows) and tarvock-<version>-<platform>-debug.tar.gz, both unpacking
# into one folder tarvock-<version>-<platform>/, so that the debug files
# land beside the files they belong to. The archives of one commit are the
# same bytes wherever and whenever they are made: CPack sorts the entries
# and the staged files get the last commit's time first; the Linux archives
# are then written anew by GNU tar, with an entry for the top folder too
# (CPack writes none), and compressed by gzip -n, as CPack's gzip writes
# the time of packing into its header; the zips anew by zip, with an entry
# for each folder, the top folder's first.
if(WIN32)
  set(tarvock_platform windows)
  set(CPACK_GENERATOR ZIP)
else()
  set(tarvock_platform linux)
  set(CPACK_GENERATOR TGZ)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  string(APPEND tarvock_platform -x64)
else()
  string(APPEND tarvock_platform -x86)
endif()
set(TARVOCK_PACKAGE_NAME tarvock-${PROJECT_VERSION}-${tarvock_platform})

set(CPACK_PACKAGE_NAME tarvock)
set(CPACK_PACKAGE_VENDOR "The Tarvock developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TARVOCK_PACKAGE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
# The archives' own components (cmake/Install.cmake), not those of an install.
set(CPACK_COMPONENTS_ALL archive archive_debug)
set(CPACK_ARCHIVE_ARCHIVE_FILE_NAME ${TARVOCK_PACKAGE_NAME})
set(CPACK_ARCHIVE_ARCHIVE_DEBUG_FILE_NAME ${TARVOCK_PACKAGE_NAME}-debug)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageTimes.cmake)
if(WIN32)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake)
else()
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageGzip.cmake)
endif()
set(CPACK_TARVOCK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
