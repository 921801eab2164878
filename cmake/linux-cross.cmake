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
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${dct_qemu})
