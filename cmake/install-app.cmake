# Installs the bundled applications next to the binary. Definition files are refreshed from
# the source tree; data and index files (.FD, .DIR, .NDX) and an application's user settings
# (its CLCUSR.DAT, such as the device the tickets print on) are copied only when absent, so
# the records a user entered and the settings a user chose are never overwritten by a
# rebuild. The runtime finds file names in any case and may have rewritten a data file under
# another case (a reorganised table takes its dictionary name, in lower case), so "absent"
# ignores case.
# Arguments: -DSRC=<apps folder> -DDST=<installed apps folder>
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  set(target ${DST}/${f})
  get_filename_component(name ${f} NAME)
  string(TOUPPER "${name}" upper)
  if(upper MATCHES "\\.(FD|DIR|NDX)$" OR upper MATCHES "CLCUSR\\.DAT$")
    get_filename_component(folder ${target} DIRECTORY)
    string(TOLOWER "${name}" wanted)
    set(present FALSE)
    file(GLOB entries RELATIVE ${folder} ${folder}/*)
    foreach(entry ${entries})
      string(TOLOWER "${entry}" entry)
      if(entry STREQUAL wanted)
        set(present TRUE)
      endif()
    endforeach()
    if(NOT present)
      configure_file(${SRC}/${f} ${target} COPYONLY)
    endif()
  else()
    configure_file(${SRC}/${f} ${target} COPYONLY)
  endif()
endforeach()
