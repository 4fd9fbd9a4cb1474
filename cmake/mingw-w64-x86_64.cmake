# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the -posix
# variant, whose C++ run time has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BMI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BMI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BMI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BMI_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${BMI_MINGW_TRIPLE}-objdump)

# Every program and DLL takes the parts of the C++ library and libgcc it uses
# into itself: the whole libstdc++-6.dll is larger than all those parts put
# together. The linker writes no time stamp into the headers, so the same
# sources give the same bytes.
set(bmi_mingw_link_flags "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${bmi_mingw_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${bmi_mingw_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${bmi_mingw_link_flags}")

set(CMAKE_FIND_ROOT_PATH /usr/${BMI_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
