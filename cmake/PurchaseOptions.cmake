# The project's options, each declared here once. What whoever configures
# gives, a distribution's flags or a build type, stands: the project's own
# defaults, the build type and the hardening, fill in only where no flags
# were given.
include_guard(GLOBAL)

if(CMAKE_CXX_FLAGS STREQUAL "" AND CMAKE_EXE_LINKER_FLAGS STREQUAL "")
  set(purchase_flags_given OFF)
else()
  set(purchase_flags_given ON)
endif()
get_property(purchase_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT purchase_flags_given AND NOT CMAKE_BUILD_TYPE AND NOT purchase_multi_config)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

if(purchase_flags_given)
  set(purchase_harden_default OFF)
else()
  set(purchase_harden_default ON)
endif()
option(PURCHASE_HARDENING "Add the hardening's compile and link options, after the flags given"
       ${purchase_harden_default})
option(PURCHASE_FILE_PREFIX_MAP
       "Map the source and build folders to relative paths in what is built, as the packages' presets do"
       OFF)
option(PURCHASE_STATIC "Link the programs statically where the toolchain can" OFF)
option(PURCHASE_LIBRARY_CHECKS "Turn on the standard library's own checks in every build type" OFF)
# The limits on a process and the cost of a purchase depend on the system's
# C and C++ libraries as much as on the project: CI and the presets test
# them, a packager's test run need not.
option(PURCHASE_RUNTIME_TESTS "Also run the tests of limits and of cost" OFF)
# What is made for distributions is tested by their tools, which take
# minutes and some of them root: CI and the packages' presets ask for it.
option(PURCHASE_PACKAGE_TESTS
       "Also test the package that cpack makes (label package) and the distributions' builds (label distro)"
       OFF)
set(PURCHASE_GTEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest's sources, to build with the project (Debian: /usr/src/googletest)")
set(PURCHASE_UNICODE_DIR /usr/share/unicode CACHE PATH
    "UnicodeData.txt, DerivedCoreProperties.txt and PropList.txt, to check the escape table against")
