# Common flags and small helpers for the project's targets.

set(TV_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12's -Wrestrict misfires inside libstdc++'s string code at -O3 (false positives in our callers).
  list(APPEND TV_WARNINGS -Wno-restrict)
endif()
if(TV_WERROR)
  list(APPEND TV_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${TV_WARNINGS}>" "$<$<COMPILE_LANGUAGE:C>:${TV_WARNINGS}>")

# GCC clears a record of more than 256 bytes with `rep stos`, whose start-up costs more than the
# clearing of the interpreter's destination records (about 300 bytes, one per put or add statement or
# chunk of a field): optimised builds clear up to 512 bytes with 16-byte stores and call memset beyond.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-mmemset-strategy=vector_loop:512:noalign,libcall:-1:noalign>")
endif()

if(TV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tv_own_cxx_runtime(TARGET)  the program or bundle TARGET carries the C++ runtime it uses (libstdc++
# and libgcc, linked in and kept out of its exported symbols), so that starting it maps and binds
# neither shared object: for the player and the bundles it loads at start-up. A sanitized build keeps
# the shared runtime, whose calls the sanitizers intercept.
function(tv_own_cxx_runtime target)
  if(NOT TV_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
                        "LINKER:--exclude-libs,libstdc++.a:libgcc.a:libgcc_eh.a")
  endif()
endfunction()

# tv_library(NAME SOURCES... [DEPS libs...])  one static library of a directory.
function(tv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  tv_record_library(lib ${name} ${A_DEPS})
endfunction()

# tv_record_library(KIND NAME deps...)  notes a library (KIND lib) or a test program (KIND test) of this
# directory with the libraries it declares it uses, for libraries.txt (tv_library_list).
function(tv_record_library kind name)
  file(RELATIVE_PATH _dir ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE " " "%20" _dir "${_dir}")
  string(REPLACE ";" " " _deps "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY TV_LIBRARY_LINES "${kind} ${name} ${_dir} ${_deps}")
endfunction()

# tv_uses_headers(NAME libs...)  the library NAME includes headers of the libraries named without linking
# them: it builds their interface itself (a stand-in that loads the real one on first use).
function(tv_uses_headers name)
  tv_record_library(headers ${name} ${ARGN})
endfunction()

# tv_library_list()  once every directory is added: libraries.txt in the build folder, one line per
# library or test program: its kind, its name, its folder (spaces as %20) and the libraries it declares.
function(tv_library_list)
  get_property(_lines GLOBAL PROPERTY TV_LIBRARY_LINES)
  string(REPLACE ";" "\n" _text "${_lines}")
  file(WRITE ${CMAKE_BINARY_DIR}/libraries.txt.new "${_text}\n")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/libraries.txt.new ${CMAKE_BINARY_DIR}/libraries.txt ONLY_IF_DIFFERENT)
  file(REMOVE ${CMAKE_BINARY_DIR}/libraries.txt.new)
endfunction()

# tv_test(NAME SOURCES... [DEPS libs...])  the directory's test executable, registered with CTest.
function(tv_test name)
  if(NOT TV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  tv_record_library(test ${name} ${A_DEPS})
  # LeakSanitizer of GCC 12 misreads the dynamic thread-local blocks of libraries loaded late (the
  # leak check stops with "Tracer caught signal 11" when glibc's block for one happens to sit where
  # its guess at the block's header looks): it is told not to follow __tls_get_addr, so that it keeps
  # no such blocks. Static thread-local storage (glibc's own among it) is still scanned for roots.
  # One variable carries it: a list of two would be split on its way to the tests' properties.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT
                       "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")
endfunction()

# tv_subdirs(): add every immediate subdirectory that has a CMakeLists.txt.
macro(tv_subdirs)
  file(GLOB _tv_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _tv_children)
  foreach(_c ${_tv_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_c} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endmacro()

# tv_dir_library(NAME [DEPS libs...] [TEST_DEPS libs...] [EXCLUDE files...])
# The directory's library from every *.cpp here that is not a test, and its test program (NAME_test) from
# every *_test.cpp and every *_testkit.cpp (test helpers that hold no tests). *_fuzz.cpp files join
# neither: tv_fuzz builds them. New files join by being there; only dependencies need editing.
function(tv_dir_library name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_lib "")
  set(_tests "")
  foreach(f ${_all})
    get_filename_component(_n ${f} NAME)
    if(_n IN_LIST A_EXCLUDE)
      continue()
    endif()
    if(_n MATCHES "_test(kit)?\\.cpp$")
      list(APPEND _tests ${f})
    elseif(NOT _n MATCHES "_fuzz\\.cpp$")
      list(APPEND _lib ${f})
    endif()
  endforeach()
  tv_record_library(lib ${name} ${A_DEPS})
  if(_lib)
    add_library(${name} STATIC ${_lib})
    if(A_DEPS)
      target_link_libraries(${name} PUBLIC ${A_DEPS})
    endif()
  else()
    # Nothing built here yet: an interface library keeps the dependants linking.
    add_library(${name} INTERFACE)
    if(A_DEPS)
      target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
  endif()
  if(_tests)
    tv_test(${name}_test SOURCES ${_tests} DEPS ${name} ${A_TEST_DEPS})
  endif()
endfunction()

# tv_fuzz(NAME SOURCES... [DEPS libs...])  a libFuzzer target: clang only, and only when TV_BUILD_FUZZ
# is on. The sources are compiled with the fuzzer and both sanitizers; a target that should see the
# coverage of code it links from a library compiles that code in as a source instead, or the whole
# build is configured with -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link.
option(TV_BUILD_FUZZ "Build the libFuzzer targets (clang)" OFF)
function(tv_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  tv_record_library(test ${name} ${A_DEPS})
  if(NOT TV_BUILD_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_property(GLOBAL APPEND PROPERTY TV_FUZZ_TARGETS ${name})
endfunction()

# tv_fuzz_list()  once every directory is added: the target `fuzz`, which builds every fuzz target, and
# fuzztargets.txt in the build folder, one line per target: its name and its program's path.
function(tv_fuzz_list)
  get_property(_targets GLOBAL PROPERTY TV_FUZZ_TARGETS)
  if(NOT _targets)
    return()
  endif()
  add_custom_target(fuzz)
  add_dependencies(fuzz ${_targets})
  set(_lines "")
  foreach(_t ${_targets})
    string(APPEND _lines "${_t} $<TARGET_FILE:${_t}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzztargets.txt CONTENT "${_lines}")
endfunction()
