# Cross-builds static big-endian s390x Linux programs with Debian's g++-s390x-linux-gnu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(dct_triple s390x-linux-gnu)
set(dct_qemu s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
