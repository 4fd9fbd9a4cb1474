# The run-time libraries of a Windows build: Qt's DLLs and plug-ins, and the
# compiler's run time (the C++ library, libgcc and winpthreads of the -posix
# mingw-w64 toolchain). The install rules put them beside the program; the
# tests run under Wine with these folders on their DLL search path.

get_target_property(bmi_qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT bmi_qt_core)
  get_target_property(bmi_qt_core Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(BMI_QT_BIN_DIR "${bmi_qt_core}" DIRECTORY)

set(BMI_MINGW_RUNTIME_DIRS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler's run-time library ${dll} was not found")
  endif()
  get_filename_component(dir "${path}" DIRECTORY)
  get_filename_component(dir "${dir}" REALPATH)
  list(APPEND BMI_MINGW_RUNTIME_DIRS "${dir}")
endforeach()
list(REMOVE_DUPLICATES BMI_MINGW_RUNTIME_DIRS)
set(BMI_WINDOWS_DLL_DIRS ${BMI_QT_BIN_DIR} ${BMI_MINGW_RUNTIME_DIRS})

# The licences of what is shipped beside the program: Qt's notices, which the
# script that builds Qt for Windows collects from the sources it built
# (notices/ in Qt's folder), and for each compiler run-time library the
# copyright file of the Debian package that installed it.
get_filename_component(BMI_QT_NOTICES "${BMI_QT_BIN_DIR}/../notices" ABSOLUTE)
if(NOT EXISTS "${BMI_QT_NOTICES}/DLLS.txt")
  message(FATAL_ERROR "Qt for Windows in ${BMI_QT_BIN_DIR}/.. has no notices/DLLS.txt: "
                      "build it with scripts/build-qt-windows.sh")
endif()
set(BMI_RUNTIME_NOTICES)
foreach(dir ${BMI_MINGW_RUNTIME_DIRS})
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll ${dlls})
    execute_process(COMMAND dpkg-query -S "${dll}" OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    set(copyright "/usr/share/doc/${owner}/copyright")
    if(status EQUAL 0 AND EXISTS "${copyright}")
      get_filename_component(name "${dll}" NAME)
      list(APPEND BMI_RUNTIME_NOTICES "${name}=${copyright}")
    endif()
  endforeach()
endforeach()

# Built here, run under Wine: CTest starts every test program through
# wine-run in the build folder.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(BMI_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(BMI_WINE NAMES wine64 wine)
  if(BMI_WINE)
    set(wine_path)
    foreach(dir ${BMI_WINDOWS_DLL_DIRS})
      list(APPEND wine_path "Z:${dir}")
    endforeach()
    list(JOIN wine_path ";" BMI_WINE_PATH)
    configure_file(${PROJECT_SOURCE_DIR}/tools/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
  endif()
endif()
