# Installs every DLL that the given programs and plug-ins load, directly or
# through another DLL, from the given folders (Qt's and the compiler's). A
# name found in none of them is Windows' own and is left out.
#
# Windows finds DLLs whatever the case of their names, and the import tables
# spell them as the linker saw them (Qt6Core.dll, KERNEL32.dll); the folders
# here are on a file system where case counts, so names are compared in
# lower case.
#
# Variables: BMI_BINARIES (files to start from), BMI_DLL_DIRS (folders),
# BMI_OBJDUMP (mingw-w64's objdump), BMI_DESTINATION (where the DLLs go).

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
    else()
      list(APPEND windows_own "${name}")
    endif()
  endforeach()
endwhile()
list(SORT windows_own CASE INSENSITIVE)
message(STATUS "Windows' own DLLs, not installed: ${windows_own}")
cmake_policy(POP)
