# Readies a staged program folder for packing: the program and every DLL lose
# their symbol tables (the folder holds copies; the build's files and Qt's
# keep theirs), and every file and folder gets the same permissions and the
# time SOURCE_DATE_EPOCH names, so that two builds of the same sources pack
# the same bytes (the zip and the installer record each file's time).
#
#   cmake -DSTAGE=<folder> -DSTRIP=<mingw-w64 strip> [-DSOURCE_DATE_EPOCH=<seconds>]
#         -P ReadyStage.cmake
#
# Without SOURCE_DATE_EPOCH the files keep the times the installation gave
# them.

file(GLOB_RECURSE binaries "${STAGE}/*.exe" "${STAGE}/*.dll")
foreach(binary ${binaries})
  # Windows loads a program through its sections (exports, imports, base
  # relocations), which stay; the symbol table is read only by debuggers,
  # and --strip-all drops all of it (--strip-unneeded keeps 1-3 % of each
  # DLL's size in global symbols nothing reads). strip writes
  # the time it runs into the header, or SOURCE_DATE_EPOCH: 0 keeps the
  # header as the linker wrote it, without a time.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                          "${STRIP}" --strip-all "${binary}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${STRIP} could not strip ${binary}")
  endif()
endforeach()

file(GLOB_RECURSE files "${STAGE}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${STAGE}/*")
set(folders "${STAGE}")
foreach(entry ${entries})
  if(IS_DIRECTORY "${entry}")
    list(APPEND folders "${entry}")
  endif()
endforeach()
# Windows reads no Unix permissions, but the zip records them.
if(files)
  file(CHMOD ${files} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
file(CHMOD ${folders} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(SOURCE_DATE_EPOCH)
  execute_process(COMMAND touch --no-dereference --date=@${SOURCE_DATE_EPOCH} ${files} ${folders}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the staged files' times")
  endif()
endif()
