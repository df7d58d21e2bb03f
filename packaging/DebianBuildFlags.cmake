# The compiler and linker flags Debian builds its packages with, for the package build (scripts/package.sh):
# what dpkg-buildflags gives with every hardening feature on, _FORTIFY_SOURCE, the strong stack protector and
# -z relro -z now among them. CMake reads no CPPFLAGS, so they go with the compiler flags, as debhelper passes
# them. They come before the build type's own flags, so the program keeps its -O3 over Debian's -O2.
# dpkg-buildflags runs in the source tree, so that its -ffile-prefix-map maps this tree's paths.
function(BankqueueDebianFlag Name OutVar)
  execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${Name}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE Value
                  OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${Name} failed (it is in Debian's dpkg-dev package)")
  endif()
  set(${OutVar} "${Value}" PARENT_SCOPE)
endfunction()

BankqueueDebianFlag(CPPFLAGS DebianCppFlags)
BankqueueDebianFlag(CXXFLAGS DebianCxxFlags)
BankqueueDebianFlag(LDFLAGS DebianLdFlags)
string(APPEND CMAKE_CXX_FLAGS " ${DebianCppFlags} ${DebianCxxFlags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${DebianLdFlags}")
message(STATUS "Debian's build flags: ${DebianCppFlags} ${DebianCxxFlags}; linker: ${DebianLdFlags}")
