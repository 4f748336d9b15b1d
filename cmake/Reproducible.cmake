# Builds of one commit give the same bytes wherever and whenever they run.
#
# Paths: the source and build folders are both written as "." in debug
# information and in __FILE__, so that two clones in different folders
# compile to the same objects; a debugger run from the top of a checkout
# finds the sources.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
                    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=.>")

# Time: a PE header holds a link time unless told not to.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
