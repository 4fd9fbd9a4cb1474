# Packs a staged program folder into a zip holding that one folder, the same
# bytes for the same staged files: the entries in the order of their names
# (the file system's order is its own), with no folder entries, no Unix owner
# or extra time fields, and each file's time as the folder holds it, in UTC
# (zip's own times carry no time zone).
#
#   cmake -DSTAGE=<folder> -DZIP=<Info-ZIP zip> -DOUT=<file.zip> -P MakeZip.cmake

get_filename_component(parent "${STAGE}" DIRECTORY)
get_filename_component(top "${STAGE}" NAME)
file(GLOB_RECURSE files RELATIVE "${parent}" "${STAGE}/*")
list(SORT files)
list(JOIN files "\n" listing)
file(WRITE "${OUT}.list" "${listing}\n")
# zip adds to an archive that is there.
file(REMOVE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -q -9 -X -D "${OUT}" -@
                WORKING_DIRECTORY "${parent}" INPUT_FILE "${OUT}.list" RESULT_VARIABLE status)
file(REMOVE "${OUT}.list")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} could not pack ${OUT}")
endif()
