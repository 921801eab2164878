# Shared by the Linux cross toolchain files, which set dct_triple and
# CMAKE_SYSTEM_PROCESSOR: Debian's cross compiler for that triple, linked
# statically so qemu-user runs the programs without the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${dct_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${dct_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# With DCT_STATIC the programs are linked static-pie instead (not on s390x,
# whose C library has no static-pie start file); gcc cannot take both.
if(NOT DCT_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${dct_qemu})
