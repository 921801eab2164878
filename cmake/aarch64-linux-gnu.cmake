# Cross-builds static 64-bit ARM Linux programs with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(dct_triple aarch64-linux-gnu)
set(dct_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
