# Run at build time (cmake -P): writes OUTPUT, THIRD-PARTY-NOTICES, from
# NOTICES, "|"-separated triples: what the code is and where it is, where
# its licence text comes from, and the file that holds it, copied verbatim.
string(REPLACE "|" ";" notices "${NOTICES}")
set(rule "------------------------------------------------------------------------")
set(text "Third-party notices\n\nThe files of this package hold the following code of others, under the\nlicences below, each copied from the package the build took the code from.\n")
list(LENGTH notices count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 3)
  math(EXPR from "${index} + 1")
  math(EXPR path "${index} + 2")
  list(GET notices ${index} title)
  list(GET notices ${from} source)
  list(GET notices ${path} file)
  file(READ "${file}" licence)
  string(APPEND text "\n${rule}\n${title}\n(from ${source})\n${rule}\n\n${licence}")
endforeach()
file(WRITE ${OUTPUT} "${text}")
