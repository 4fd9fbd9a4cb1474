# Writes what the installer and the uninstaller know of the staged folder's
# files, as NSIS macros:
#
#   BMI_WRITE_FILE_LIST <handle>  writes the list of the files and folders the
#                                 installation puts in place, for the next
#                                 installation to remove before it copies its
#                                 own: one a line, relative to the program's
#                                 folder, folders ending with "\" after
#                                 everything inside them;
#   BMI_REMOVE_INSTALLED          the uninstaller's part: one
#                                 BMI_REMOVE_FILE per staged file, then one
#                                 RMDir per staged folder, the deepest first.
#
# Only the staged files are named, so a user's own files in the program's
# folder are left alone.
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

set(list_lines "")
set(remove_lines "")
foreach(file ${files})
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND list_lines "  FileWrite \${HANDLE} \"${file}$\\r$\\n\"\n")
  string(APPEND remove_lines "  !insertmacro BMI_REMOVE_FILE \"${file}\"\n")
endforeach()
foreach(folder ${folders})
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND list_lines "  FileWrite \${HANDLE} \"${folder}\\$\\r$\\n\"\n")
  string(APPEND remove_lines "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${OUT}"
  "!macro BMI_WRITE_FILE_LIST HANDLE\n${list_lines}!macroend\n\n"
  "!macro BMI_REMOVE_INSTALLED\n${remove_lines}!macroend\n")
