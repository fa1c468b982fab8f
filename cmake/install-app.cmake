# Installs the bundled applications next to the binary. Definition files are refreshed from
# the source tree; data and index files (.FD, .DIR, .NDX) are copied only when absent, so the
# records a user entered in an earlier run are never overwritten by a rebuild.
# Arguments: -DSRC=<apps folder> -DDST=<installed apps folder>
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  set(target ${DST}/${f})
  get_filename_component(ext ${f} EXT)
  string(TOUPPER "${ext}" ext)
  if(ext MATCHES "\\.(FD|DIR|NDX)$")
    if(NOT EXISTS ${target})
      configure_file(${SRC}/${f} ${target} COPYONLY)
    endif()
  else()
    configure_file(${SRC}/${f} ${target} COPYONLY)
  endif()
endforeach()
