# Installs every DLL that the given programs and plug-ins load, directly or
# through another DLL, from the given folders (Qt's and the compiler's). A
# name found in none of them is Windows' own and is left out.
#
# Windows finds DLLs whatever the case of their names, and the import tables
# spell them as the linker saw them (Qt6Core.dll, KERNEL32.dll); the folders
# here are on a file system where case counts, so names are compared in
# lower case.
#
# Variables: BMI_BINARIES (files to start from: the program, then the
# plug-ins, each installed in the folder named as its own folder),
# BMI_DLL_DIRS (folders), BMI_OBJDUMP (mingw-w64's objdump), BMI_DESTINATION
# (where the DLLs go).
#
# Beside them, licenses/ receives the licences of every DLL installed here
# and of the plug-ins, with an index (licenses/README.txt) that names, for
# each DLL, the files that cover it: BMI_QT_NOTICES (Qt's notices/ folder,
# whose DLLS.txt lists those files for each of Qt's DLLs),
# BMI_RUNTIME_NOTICES (<dll name>=<copyright file> for the compiler's
# run-time libraries) and BMI_PRODUCT (the program's name and version).

cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

foreach(dir ${BMI_DLL_DIRS})
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll ${dlls})
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED path_of_${key})
      set(path_of_${key} "${dll}")
    endif()
  endforeach()
endforeach()

set(queue ${BMI_BINARIES})
set(seen)
# <path in the folder>=<file it came from>, for every DLL shipped
set(shipped)
list(SUBLIST BMI_BINARIES 1 -1 plugins)
foreach(plugin ${plugins})
  get_filename_component(type "${plugin}" DIRECTORY)
  get_filename_component(type "${type}" NAME)
  get_filename_component(name "${plugin}" NAME)
  list(APPEND shipped "${type}/${name}=${plugin}")
endforeach()
set(windows_own)
while(queue)
  list(POP_FRONT queue binary)
  execute_process(COMMAND "${BMI_OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE headers
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BMI_OBJDUMP} could not read ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${key}")
    if(DEFINED path_of_${key})
      file(INSTALL "${path_of_${key}}" DESTINATION "${BMI_DESTINATION}")
      list(APPEND queue "${path_of_${key}}")
      get_filename_component(installed "${path_of_${key}}" NAME)
      list(APPEND shipped "${installed}=${path_of_${key}}")
    else()
      list(APPEND windows_own "${name}")
    endif()
  endforeach()
endwhile()
list(SORT windows_own CASE INSENSITIVE)
message(STATUS "Windows' own DLLs, not installed: ${windows_own}")

# The licences, and the index.
set(licenses "${BMI_DESTINATION}/licenses")
file(REMOVE_RECURSE "${licenses}")
file(INSTALL "${BMI_QT_NOTICES}/" DESTINATION "${licenses}/Qt" PATTERN DLLS.txt EXCLUDE)
file(STRINGS "${BMI_QT_NOTICES}/DLLS.txt" qt_lines)
set(index "${BMI_PRODUCT} for Windows ships these libraries of others beside the program.
Each is named below with the files in this folder that hold its licence and
copyright notices. Where the exact source of Qt is, and how it was changed
and configured, is told in Qt/SOURCE.txt; the compiler's run-time libraries
are those of Debian's mingw-w64 packages named in their files.
")
list(SORT shipped CASE INSENSITIVE)
foreach(entry ${shipped})
  string(REGEX REPLACE "=.*" "" path "${entry}")
  get_filename_component(name "${path}" NAME)
  set(files)
  foreach(line ${qt_lines})
    if(line MATCHES "^([^\t]+)\t(.*)$" AND CMAKE_MATCH_1 STREQUAL name)
      string(REPLACE " " ";" qt_files "${CMAKE_MATCH_2}")
      foreach(f ${qt_files})
        list(APPEND files "Qt/${f}")
      endforeach()
    endif()
  endforeach()
  foreach(notice ${BMI_RUNTIME_NOTICES})
    if(notice MATCHES "^([^=]+)=(.*)$" AND CMAKE_MATCH_1 STREQUAL name)
      get_filename_component(package "${CMAKE_MATCH_2}" DIRECTORY)
      get_filename_component(package "${package}" NAME)
      file(INSTALL "${CMAKE_MATCH_2}" DESTINATION "${licenses}/MinGW" RENAME "${package}.txt")
      list(APPEND files "MinGW/${package}.txt")
    endif()
  endforeach()
  if(NOT files)
    message(FATAL_ERROR "No licence found for ${path}: neither Qt's notices nor the "
                        "compiler's run-time packages name it")
  endif()
  list(JOIN files "\n  " listed)
  string(APPEND index "\n${path}\n  ${listed}\n")
endforeach()
file(WRITE "${licenses}/README.txt" "${index}")
cmake_policy(POP)
