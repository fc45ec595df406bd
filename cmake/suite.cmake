# Shared build rules for the suite's libraries.

set(SUITE_WARNINGS -Wall -Wextra -Wpedantic)
set(SUITE_FLAGS -ffp-contract=off)
if(SUITE_WERROR)
  list(APPEND SUITE_WARNINGS -Werror)
endif()

if(SUITE_SANITIZE STREQUAL "address")
  set(SUITE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(SUITE_SANITIZE STREQUAL "thread")
  set(SUITE_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
else()
  set(SUITE_SAN_FLAGS)
endif()
# The fuzz targets need coverage feedback from the suite's code: the
# libraries (with the templates they instantiate) and the targets themselves,
# which fuzz/ builds with -fsanitize=fuzzer. The tests and benchmarks gain
# nothing from the instrumentation, so only the libraries get it.
set(SUITE_FUZZ_FLAGS)
if(SUITE_FUZZ)
  set(SUITE_FUZZ_FLAGS -fsanitize=fuzzer-no-link)
endif()
add_compile_options(${SUITE_FLAGS} ${SUITE_SAN_FLAGS})
add_link_options(${SUITE_SAN_FLAGS})

# The test executables link with lld where the compiler can use it: a third
# of the link time of the default linker, over a few hundred executables per
# build. The libraries keep the toolchain's default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld SUITE_HAVE_LLD)
set(SUITE_TEST_LINK_FLAGS)
if(SUITE_HAVE_LLD)
  set(SUITE_TEST_LINK_FLAGS -fuse-ld=lld)
endif()

# GCC's flow-based warnings follow what the optimiser inlines: at a lower
# optimisation of the tests' own code they report paths through
# std::optional and std::variant that it cannot follow, and a test's own
# replacement of operator new as a mismatch (false positives of
# maybe-uninitialized, free-nonheap-object and mismatched-new-delete). There
# those three are off; every other warning stays an error. The libraries
# are compiled at the build type's optimisation with every warning on.
set(SUITE_TEST_WARNINGS ${SUITE_WARNINGS})
if(SUITE_TEST_OPTIMIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SUITE_TEST_WARNINGS -Wno-maybe-uninitialized -Wno-free-nonheap-object
       -Wno-mismatched-new-delete)
endif()

set(SUITE_EXPORT_TARGETS "" CACHE INTERNAL "")

# Installed headers sit under one folder of the suite's own, which the
# exported targets name as their include folder: `#include <Data/Orvane.hpp>`
# works for a consumer, and nothing lands at the top of a shared include/.
set(SUITE_INCLUDE_DEST ${CMAKE_INSTALL_INCLUDEDIR}/libsuite)

# Test data inside the repository (see data/README.md).
set(SUITE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# suite_library(<name> [DEPS <deliverable>...] [SRC_ROOT <dir>]
#               [TEST_GROUP <n>] [TEST_ALONE <stem>...] [TEST_OPTIMIZED <stem>...])
# One shared library from every .cpp under its module root; its headers are
# installed under include/libsuite/ with the same relative paths. The build
# tree has the ALIAS suite::<name>, the name a consumer of dist/ links.
# TEST_GROUP, TEST_ALONE and TEST_OPTIMIZED are suite_tests' GROUP, ALONE
# and OPTIMIZED.
function(suite_library name)
  cmake_parse_arguments(ARG "" "SRC_ROOT;TEST_GROUP" "DEPS;TEST_ALONE;TEST_OPTIMIZED" ${ARGN})
  if(NOT ARG_SRC_ROOT)
    set(ARG_SRC_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  # Paths relative to the module root, so that only the library's own test/
  # and fuzz/ folders are left out, wherever the clone lives.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${ARG_SRC_ROOT} ${ARG_SRC_ROOT}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^(test|fuzz)/")
  list(TRANSFORM sources PREPEND ${ARG_SRC_ROOT}/)
  # Every library carries and exports the platform's shared state (see
  # platform/CMakeLists.txt).
  add_library(${name} SHARED ${sources} $<TARGET_OBJECTS:platform_exported>)
  add_library(suite::${name} ALIAS ${name})
  add_dependencies(suite_libraries ${name})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS} ${SUITE_FUZZ_FLAGS})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${ARG_SRC_ROOT}>
    $<INSTALL_INTERFACE:${SUITE_INCLUDE_DEST}>)
  target_link_libraries(${name} PUBLIC platform ${ARG_DEPS}
                                PRIVATE $<BUILD_INTERFACE:platform_impl>)
  # The SONAME carries the ABI version (lib<name>.so.<abi>, see the top
  # CMakeLists.txt); the file's name adds the project's version after it
  # (lib<name>.so.<abi>.<version>). Installed, a library finds the suite's
  # libraries it needs beside itself.
  set_target_properties(${name} PROPERTIES VERSION ${SUITE_ABI_VERSION}.${PROJECT_VERSION}
                                           SOVERSION ${SUITE_ABI_VERSION}
                                           INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} EXPORT LibSuiteTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_property(GLOBAL APPEND PROPERTY SUITE_LIBRARY_TARGETS ${name})
  set_property(GLOBAL PROPERTY SUITE_LIBRARY_DEPS_${name} ${ARG_DEPS})
  suite_install_headers(${ARG_SRC_ROOT} OWNER ${name})
  if(SUITE_TESTS)
    suite_tests(${name} ${CMAKE_CURRENT_SOURCE_DIR}/test GROUP ${ARG_TEST_GROUP} ALONE ${ARG_TEST_ALONE}
                OPTIMIZED ${ARG_TEST_OPTIMIZED})
    suite_compile_fail_tests(${name} ${CMAKE_CURRENT_SOURCE_DIR}/test/compile_fail)
    suite_needs_tests(${name} ${ARG_DEPS})
  endif()
endfunction()

# suite_install_headers(<root> [OWNER <target>]): installs every header
# under <root> (each *.hpp outside the test/ and fuzz/ folders) under
# include/libsuite/ with its path relative to <root>, and records it in the
# list that the header check (suite_headers_alone) compiles: what is
# installed is what is checked. OWNER is the library whose headers they are
# (the platform's when not given), for the check of what they declare
# (suite_exports_test).
function(suite_install_headers root)
  cmake_parse_arguments(ARG "" "OWNER" "" ${ARGN})
  if(NOT ARG_OWNER)
    set(ARG_OWNER platform)
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.hpp)
  list(FILTER headers EXCLUDE REGEX "(^|/)(test|fuzz)/")
  foreach(header ${headers})
    get_filename_component(dir ${header} DIRECTORY)
    install(FILES ${root}/${header} DESTINATION ${SUITE_INCLUDE_DEST}/${dir})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SUITE_INSTALLED_HEADERS ${headers})
  set_property(GLOBAL APPEND PROPERTY SUITE_HEADER_ROOTS "${ARG_OWNER}|${root}")
  foreach(header ${headers})
    set_property(GLOBAL APPEND PROPERTY SUITE_HEADER_ENTRIES "${root}|${header}")
  endforeach()
endfunction()

# Every installed header compiles on its own: one generated unit per header
# that includes it (twice, which its guard must allow) and nothing else,
# all in one object library of the build's `all` (SUITE_HEADERS_ALONE, on in
# one way: the headers are the same in every build). The units are compiled
# without optimisation: they hold declarations and nothing to optimise.
# Each is rewritten only when its text changes, as the test groups are.
function(suite_headers_alone)
  if(NOT SUITE_HEADERS_ALONE)
    return()
  endif()
  get_property(headers GLOBAL PROPERTY SUITE_INSTALLED_HEADERS)
  get_property(libraries GLOBAL PROPERTY SUITE_LIBRARY_TARGETS)
  set(dir ${CMAKE_BINARY_DIR}/headers_alone)
  set(units)
  foreach(header ${headers})
    set(unit ${dir}/${header}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "// <${header}> alone.\n#include <${header}>\n#include <${header}>\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  add_library(suite_headers_alone OBJECT ${units})
  target_compile_options(suite_headers_alone PRIVATE ${SUITE_WARNINGS} -O0)
  target_link_libraries(suite_headers_alone PRIVATE ${libraries})
endfunction()

# The test suite_exports: every function and variable that an installed
# header declares for users (outside templates and the hidden namespaces)
# is a dynamic symbol of the libraries of the target whose headers declare
# it (tests/exports/check_exports.py). The declarations come from one
# Clang AST dump of a unit that includes every installed header; Clang is
# the build's compiler or clang++-14 beside it. A cross build dumps for its
# target with Clang's --target when Clang can compile for it, and the test
# is skipped, saying why, when no Clang is found.
function(suite_exports_test)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "suite_exports: no Python 3, the test of the exported declarations is left out")
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(clang ${CMAKE_CXX_COMPILER})
  else()
    find_program(SUITE_EXPORTS_CLANG NAMES clang++-14 clang++)
    set(clang ${SUITE_EXPORTS_CLANG})
  endif()
  if(NOT clang)
    set(clang "")
  endif()
  set(nm ${CMAKE_NM})
  if(NOT nm)
    find_program(nm NAMES nm REQUIRED)
  endif()
  # The flags that decide what the headers declare: the build type's
  # definitions (NDEBUG), the platform's instruction set, and the target.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  separate_arguments(build_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
  set(flags)
  foreach(flag ${build_flags})
    if(flag MATCHES "^-D")
      list(APPEND flags ${flag})
    endif()
  endforeach()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    list(APPEND flags -mpopcnt)
  endif()
  set(cross 0)
  if(CMAKE_CROSSCOMPILING)
    set(cross 1)
    list(APPEND flags --target=${CMAKE_LIBRARY_ARCHITECTURE} -idirafter /usr/include/${CMAKE_LIBRARY_ARCHITECTURE} -idirafter /usr/include)
  endif()
  string(JOIN " " flags ${flags})
  set(text "source\t${PROJECT_SOURCE_DIR}\nclang\t${clang}\nnm\t${nm}\nflags\t${flags}\ncross\t${cross}\n")
  get_property(roots GLOBAL PROPERTY SUITE_HEADER_ROOTS)
  foreach(entry ${roots})
    string(REPLACE "|" "\t" entry "${entry}")
    string(APPEND text "root\t${entry}\n")
  endforeach()
  get_property(entries GLOBAL PROPERTY SUITE_HEADER_ENTRIES)
  foreach(entry ${entries})
    string(REPLACE "|" "\t" entry "${entry}")
    string(APPEND text "header\t${entry}\n")
  endforeach()
  get_property(libraries GLOBAL PROPERTY SUITE_LIBRARY_TARGETS)
  foreach(lib ${libraries})
    get_property(deps GLOBAL PROPERTY SUITE_LIBRARY_DEPS_${lib})
    string(JOIN "\t" deps ${deps})
    string(APPEND text "library\t${lib}\t$<TARGET_FILE:${lib}>\ndeps\t${lib}\t${deps}\n")
  endforeach()
  string(APPEND text "abi\t${SUITE_ABI_VERSION}\nabi_lists\t${PROJECT_SOURCE_DIR}/tests/exports/abi\n")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/exports/check.conf CONTENT "${text}")
  set(check ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/exports/check_exports.py
            ${CMAKE_BINARY_DIR}/exports/check.conf)
  add_test(NAME suite_exports COMMAND ${check})
  set_tests_properties(suite_exports PROPERTIES SKIP_RETURN_CODE 77 LABELS exports TIMEOUT 600)
  # The test suite_abi: every library still exports each symbol of its list
  # in tests/exports/abi/, written for the ABI version it carries, and the
  # target suite_abi_symbols that rewrites the lists. The lists are those
  # of one build, the release preset's (GCC, optimised as shipped, the host's
  # triple): another compiler or optimisation emits another set of
  # instantiations.
  if(SUITE_ABI_CHECK)
    if(CMAKE_CROSSCOMPILING OR SUITE_SANITIZE)
      message(FATAL_ERROR "SUITE_ABI_CHECK: the symbol lists are those of the native release build")
    endif()
    add_test(NAME suite_abi COMMAND ${check} --abi)
    set_tests_properties(suite_abi PROPERTIES LABELS exports TIMEOUT 300)
    add_custom_target(suite_abi_symbols COMMAND ${check} --abi-write VERBATIM)
    add_dependencies(suite_abi_symbols suite_libraries)
  endif()
endfunction()

# One test <lib>_needs_<dep> per dependency: the built library's dynamic
# section names the dependency's shared object (DT_NEEDED), so the link the
# layout gives is real and not dropped by --as-needed.
function(suite_needs_tests name)
  set(readelf ${CMAKE_READELF})
  if(NOT readelf)
    find_program(readelf NAMES readelf REQUIRED)
  endif()
  foreach(dep ${ARGN})
    add_test(NAME ${name}_needs_${dep}
             COMMAND ${CMAKE_COMMAND} -DREADELF=${readelf} -DLIB=$<TARGET_FILE:${name}>
                     -DDEP=$<TARGET_SONAME_FILE_NAME:${dep}> -P ${PROJECT_SOURCE_DIR}/cmake/check_needed.cmake)
    set_tests_properties(${name}_needs_${dep} PROPERTIES LABELS ${name})
  endforeach()
endfunction()

# suite_tests(<lib> <dir> [GROUP <n>] [ALONE <stem>...] [OPTIMIZED <stem>...])
# The test executables of the files under <dir>. Without GROUP, one per file,
# named <lib>_<file stem>. With GROUP, the files are compiled in groups of at
# most <n> (in name order, split evenly), each group one unit and one
# executable <lib>_tests_<k>: the headers and GoogleTest are then parsed and
# the executable linked once per group, not once per file. Files named
# *_concurrent_test.cpp are labelled "concurrent", the set that the
# ThreadSanitizer build runs, and keep an executable each, so that build
# compiles nothing else; so do the files named in ALONE (the heaviest
# units: grouped, they cost more time than apart and more memory than a
# compile job may take). The files named in OPTIMIZED keep an executable
# each too, compiled at the build type's optimisation whatever
# SUITE_TEST_OPTIMIZE says: tests whose own code recurses as deep as a
# library allows, which an unoptimised sanitized frame would overflow.
# Every test is registered under its own GoogleTest name, grouped or not.
# Tests include the shared helpers of tests/support/ as <test_support.hpp>
# and find the repository's data/ at SUITE_DATA_DIR. SUITE_TEST_GROUPS OFF
# builds one executable per file everywhere.
# suite_test_target(<var> <lib> <stem>) names the executable that holds
# the file <stem>.cpp.
set(SUITE_TEST_GROUPS ON CACHE BOOL "Compile the test files of a library in groups where it asks for them")
function(suite_tests name dir)
  cmake_parse_arguments(ARG "" "GROUP" "ALONE;OPTIMIZED" ${ARGN})
  if(NOT SUITE_TEST_GROUPS)
    set(ARG_GROUP)
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(grouped)
  foreach(file ${files})
    get_filename_component(stem ${file} NAME_WE)
    if(stem IN_LIST ARG_OPTIMIZED)
      # A normal variable of the same name hides the cache entry here.
      set(SUITE_TEST_OPTIMIZE "")
      suite_test_executable(${name} ${dir} ${name}_${stem} ${file} ${file})
      unset(SUITE_TEST_OPTIMIZE)
    elseif(ARG_GROUP AND NOT stem MATCHES "_concurrent_test$" AND NOT stem IN_LIST ARG_ALONE)
      list(APPEND grouped ${file})
    else()
      suite_test_executable(${name} ${dir} ${name}_${stem} ${file} ${file})
    endif()
  endforeach()
  list(LENGTH grouped count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR groups "(${count} + ${ARG_GROUP} - 1) / ${ARG_GROUP}")
  # The unity source includes its files by paths relative to itself, and is
  # rewritten only when its text changes: a clone in another folder compiles
  # the same text (and hits the compiler cache), and a reconfigure leaves the
  # unit up to date.
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/test_groups)
  set(first 0)
  foreach(k RANGE 1 ${groups})
    # Files first..last-1: the group sizes differ by at most one.
    math(EXPR last "${count} * ${k} / ${groups}")
    math(EXPR size "${last} - ${first}")
    list(SUBLIST grouped ${first} ${size} members)
    set(first ${last})
    if(size EQUAL 1)
      get_filename_component(stem ${members} NAME_WE)
      suite_test_executable(${name} ${dir} ${name}_${stem} ${members} ${members})
      continue()
    endif()
    set(exe ${name}_tests_${k})
    set(text "// The test files of ${exe}, compiled as one unit.\n")
    foreach(file ${members})
      file(RELATIVE_PATH rel ${unity_dir} ${file})
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${unity_dir}/${exe}.cpp CONTENT "${text}" @ONLY)
    suite_test_executable(${name} ${dir} ${exe} ${unity_dir}/${exe}.cpp ${members})
  endforeach()
endfunction()

function(suite_test_target var name stem)
  get_property(exe GLOBAL PROPERTY SUITE_TEST_TARGET_${name}_${stem})
  set(${var} ${exe} PARENT_SCOPE)
endfunction()

# One test executable <exe> of <lib> from <source>, which holds the test
# files <file>...; its tests are discovered by their GoogleTest names.
function(suite_test_executable name dir exe source)
  foreach(file ${ARGN})
    get_filename_component(stem ${file} NAME_WE)
    set_property(GLOBAL PROPERTY SUITE_TEST_TARGET_${name}_${stem} ${exe})
  endforeach()
  # One label per test: a list would be split into separate arguments.
  set(label ${name})
  add_executable(${exe} ${source})
  if(exe MATCHES "_concurrent_test$")
    set(label concurrent)
    add_dependencies(suite_concurrent_tests ${exe})
  endif()
  # SUITE_TEST_OPTIMIZE comes after the build type's flag, so it wins: the
  # libraries the test links keep the build type's optimisation.
  target_compile_options(${exe} PRIVATE ${SUITE_TEST_WARNINGS} ${SUITE_TEST_OPTIMIZE})
  target_link_options(${exe} PRIVATE ${SUITE_TEST_LINK_FLAGS})
  target_link_libraries(${exe} PRIVATE ${name} platform_impl suite_test_support GTest::gtest_main Threads::Threads)
  file(RELATIVE_PATH reldir ${PROJECT_SOURCE_DIR} ${dir})
  target_compile_definitions(${exe} PRIVATE SUITE_TEST_DIR=suite_test::SourcePath{"${reldir}"})
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${label} TIMEOUT 900)
endfunction()

# Code that must not compile: every <dir>/*.cpp starts with a line
# `// expect: <regex>`, and its test passes when compiling the file against
# <lib> fails with a diagnostic matching the regex. Each file is an object
# target left out of `all`, built by the test itself; the tests take turns on
# the build tree.
function(suite_compile_fail_tests name dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(file ${files})
    get_filename_component(stem ${file} NAME_WE)
    file(STRINGS ${file} first LIMIT_COUNT 1)
    if(NOT first MATCHES "^// expect: (.+)$")
      message(FATAL_ERROR "${file}: the first line must be `// expect: <regex>`")
    endif()
    set(expect ${CMAKE_MATCH_1})
    set(target ${name}_compile_fail_${stem})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${file})
    target_link_libraries(${target} PRIVATE ${name})
    add_test(NAME ${target}
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
    set_tests_properties(${target} PROPERTIES
      PASS_REGULAR_EXPRESSION "${expect}"
      RESOURCE_LOCK suite_build_tree LABELS ${name} TIMEOUT 600)
  endforeach()
endfunction()

# What every test and benchmark of the suite sees: the shared test helpers and
# where the data lives. SUITE_DATA_DIR (and SUITE_TEST_DIR) name their folder
# through suite_test::SourcePath, made at run time, so that the commands of
# the tests hold no absolute path of the clone and a clone in another folder
# hits the compiler cache.
function(suite_test_support)
  set(dir ${PROJECT_SOURCE_DIR}/tests/support)
  add_library(suite_test_support STATIC ${dir}/source_paths.cpp)
  target_compile_options(suite_test_support PRIVATE ${SUITE_WARNINGS})
  target_compile_definitions(suite_test_support PRIVATE SUITE_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  target_include_directories(suite_test_support PUBLIC ${dir})
  file(RELATIVE_PATH data ${PROJECT_SOURCE_DIR} ${SUITE_DATA_DIR})
  target_compile_options(suite_test_support PUBLIC "SHELL:-include ${dir}/source_paths.hpp")
  target_compile_definitions(suite_test_support INTERFACE
    SUITE_DATA_DIR=suite_test::SourcePath{"${data}"}
    # The older name of the same folder, for tests written against it.
    SUITE_SHARED_DATA=suite_test::SourcePath{"${data}"})
endfunction()

# One pkg-config file per library, lib/<triple>/pkgconfig/<name>.pc, for a
# program built without CMake: `pkg-config --cflags --libs orvane` gives
# what the CMake target suite::orvane carries but the standard (the file
# cannot say "C++20 or later", and a -std=c++20 of its own would override
# the program's later standard; the program gives it). Requires: the suite's
# libraries it links (DEPS). Libs: the library, and GMP, utf8proc and
# -pthread in every file, as every target links GMP::GMP,
# utf8proc::utf8proc and Threads::Threads: the public headers' inline code
# calls GMP and utf8proc, so a program needs them on its own link line (a
# shared library's own dependencies do not resolve a program's references).
# The prefix is relative to the file's folder, so dist/ can move.
function(suite_install_pkgconfig)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
    message(FATAL_ERROR "suite_install_pkgconfig: CMAKE_INSTALL_LIBDIR must be relative to the prefix")
  endif()
  file(RELATIVE_PATH SUITE_PC_UP /prefix/${pcdir} /prefix)
  string(REGEX REPLACE "/$" "" SUITE_PC_UP "${SUITE_PC_UP}")
  get_property(libraries GLOBAL PROPERTY SUITE_LIBRARY_TARGETS)
  foreach(SUITE_PC_NAME ${libraries})
    get_property(deps GLOBAL PROPERTY SUITE_LIBRARY_DEPS_${SUITE_PC_NAME})
    string(JOIN " " SUITE_PC_REQUIRES ${deps})
    set(pc ${PROJECT_BINARY_DIR}/pkgconfig/${SUITE_PC_NAME}.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/libsuite.pc.in ${pc} @ONLY)
    install(FILES ${pc} DESTINATION ${pcdir})
  endforeach()
endfunction()

function(suite_install_package)
  include(CMakePackageConfigHelpers)
  set(dest ${CMAKE_INSTALL_LIBDIR}/cmake/LibSuite)
  install(EXPORT LibSuiteTargets NAMESPACE suite:: DESTINATION ${dest})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LibSuiteConfig.cmake.in
    ${PROJECT_BINARY_DIR}/LibSuiteConfig.cmake INSTALL_DESTINATION ${dest})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/LibSuiteConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/LibSuiteConfig.cmake
                ${PROJECT_BINARY_DIR}/LibSuiteConfigVersion.cmake
                ${PROJECT_SOURCE_DIR}/cmake/FindGMP.cmake
                ${PROJECT_SOURCE_DIR}/cmake/Findutf8proc.cmake DESTINATION ${dest})
  suite_install_pkgconfig()
endfunction()
