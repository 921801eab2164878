# The flags Debian builds its packages with, full hardening on (PIE, stack
# protector, _FORTIFY_SOURCE, RELRO with BIND_NOW), taken from dpkg-buildflags.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "DCT_HARDEN needs dpkg-buildflags (Debian package dpkg-dev)")
endif()
# A cross build asks for its target's flags, which differ by processor.
set(dct_host_arch)
if(CMAKE_CROSSCOMPILING)
  set(dct_debian_arch_aarch64 arm64)
  set(dct_debian_arch_s390x s390x)
  set(dct_debian_arch_x86_64 amd64)
  if(NOT DEFINED dct_debian_arch_${CMAKE_SYSTEM_PROCESSOR})
    message(FATAL_ERROR "DCT_HARDEN knows no Debian name for the processor ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(dct_host_arch DEB_HOST_ARCH=${dct_debian_arch_${CMAKE_SYSTEM_PROCESSOR}})
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${dct_host_arch}
            ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE dct_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${status}")
  endif()
endforeach()
# First on the line, so the build type's optimisation level still wins over -O2.
string(PREPEND CMAKE_CXX_FLAGS "${dct_CPPFLAGS} ${dct_CXXFLAGS} ")
string(PREPEND CMAKE_EXE_LINKER_FLAGS "${dct_LDFLAGS} ")
string(PREPEND CMAKE_SHARED_LINKER_FLAGS "${dct_LDFLAGS} ")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
