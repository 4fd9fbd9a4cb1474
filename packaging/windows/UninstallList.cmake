# Writes the uninstaller's part that removes exactly what the installer put in
# place: one Delete per staged file, then one RMDir per staged folder, the
# deepest first. A user's own files in the program's folder are left alone.
#
#   cmake -DSTAGE=<staged folder> -DOUT=<file.nsh> -P UninstallList.cmake

file(GLOB_RECURSE files RELATIVE "${STAGE}" "${STAGE}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${STAGE}" "${STAGE}/*")
set(folders)
foreach(entry ${entries})
  if(IS_DIRECTORY "${STAGE}/${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
list(SORT files)
# Reverse order puts a folder after everything inside it.
list(SORT folders ORDER DESCENDING)

set(text "")
foreach(file ${files})
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND text "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(folder ${folders})
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND text "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${OUT}" "${text}")
