# Shared build settings and helpers for every folder.

set(XWEMP_WARNINGS -Wall -Wextra -Werror)
if(XWEMP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# The fuzz build (scripts/fuzz, clang): every library is built with coverage
# and sanitizers, so a target may link the plug-in's libraries as they are.
option(XWEMP_FUZZ "Instrument every library for the libFuzzer targets (clang only)" OFF)
if(XWEMP_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Nobody steps through a fuzz target: line tables are enough for the
  # sanitizers' stack traces, and -O1 keeps them readable at a fraction of
  # the compile time of -O2 -g.
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
  endforeach()
endif()

set(XWEMP_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(XWEMP_RESOURCES_DIR ${XWEMP_SOURCE_DIR}/resources)
set(XWEMP_FIXTURES_DIR ${XWEMP_SOURCE_DIR}/tests/fixtures)

# xwemp_library(NAME [DIR dir]) builds a static library from every .cpp of a
# folder, so folders can grow without touching each other's build files.
function(xwemp_library name)
  cmake_parse_arguments(A "" "DIR" "LIBS;PUBLIC_INCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_compile_options(${name} PRIVATE ${XWEMP_WARNINGS})
    target_include_directories(${name} PUBLIC ${XWEMP_SOURCE_DIR})
    if(A_LIBS)
      target_link_libraries(${name} PUBLIC ${A_LIBS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${XWEMP_SOURCE_DIR})
    if(A_LIBS)
      target_link_libraries(${name} INTERFACE ${A_LIBS})
    endif()
  endif()
endfunction()

# xwemp_test(NAME SOURCES a.cpp ... LIBS lib ...) builds one GoogleTest program
# and registers each of its tests with CTest.
function(xwemp_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${XWEMP_WARNINGS})
  if(XWEMP_SANITIZE)
    # Test code is compiled for checking, not speed: -Og keeps the flow-based
    # warnings at half the compile time of -O2. What it tests stays at -O2.
    target_compile_options(${name} PRIVATE -Og)
  endif()
  target_include_directories(${name} PRIVATE ${XWEMP_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    XWEMP_FIXTURES_DIR="${XWEMP_FIXTURES_DIR}"
    XWEMP_RESOURCES_DIR="${XWEMP_RESOURCES_DIR}"
    XWEMP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${A_LABELS}")
endfunction()

# xwemp_host_run_test(NAME SOURCES test.cpp PLUGIN plugin.cpp [DEFINES K=V ...])
# builds a small plug-in (.xpl, our SDK declarations only) and a test that runs
# xwemp-host on it; the test sees XWEMP_HOST_EXE, XWEMP_TEST_PLUGIN and DEFINES.
function(xwemp_host_run_test name)
  cmake_parse_arguments(A "" "PLUGIN" "SOURCES;DEFINES" ${ARGN})
  set(_plugin ${name}_plugin)
  add_library(${_plugin} MODULE ${A_PLUGIN})
  target_link_libraries(${_plugin} PRIVATE xplane_sdk)
  target_compile_options(${_plugin} PRIVATE ${XWEMP_WARNINGS})
  set_target_properties(${_plugin} PROPERTIES PREFIX "" SUFFIX ".xpl"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  xwemp_test(${name} SOURCES ${A_SOURCES})
  add_dependencies(${name} ${_plugin} xwemp-host)
  target_compile_definitions(${name} PRIVATE
    XWEMP_HOST_EXE="$<TARGET_FILE:xwemp-host>"
    XWEMP_TEST_PLUGIN="$<TARGET_FILE:${_plugin}>"
    ${A_DEFINES})
endfunction()

# Adds every direct sub-folder of DIR that has its own CMakeLists.txt.
function(xwemp_add_subfolders dir)
  file(GLOB _children LIST_DIRECTORIES true ${dir}/*)
  list(SORT _children)
  foreach(_c ${_children})
    if(IS_DIRECTORY ${_c} AND EXISTS ${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endfunction()

# xwemp_fuzz(NAME SOURCES ... [LIBS ...]) builds one libFuzzer target when the
# compiler is clang. Targets land in <build>/fuzz/ and under the "fuzz" target,
# which is what scripts/fuzz builds and runs. TIMEOUT (seconds, default 5) is
# the longest one input may run: a longer one is reported as a hang.
function(xwemp_fuzz name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT TARGET fuzz)
    add_custom_target(fuzz)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 5)
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${XWEMP_WARNINGS}
    -fsanitize=fuzzer,address,undefined,float-cast-overflow)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined,float-cast-overflow)
  target_include_directories(${name} PRIVATE ${XWEMP_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  # scripts/fuzz reads each target's per-input time-out from here.
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.timeout "${A_TIMEOUT}\n")
  add_dependencies(fuzz ${name})
endfunction()

# xwemp_xplane_stub(VAR) gives VAR the name of an object library with a
# do-nothing definition of every SDK function (written by
# tests/unit/app/fuzz/make_xplane_stub.py), so fuzz targets link the
# plug-in's libraries without a simulator. Built once for every target.
function(xwemp_xplane_stub var)
  set(${var} xwemp_xplane_stub PARENT_SCOPE)
  if(TARGET xwemp_xplane_stub)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB _sdk_headers ${XWEMP_SOURCE_DIR}/sdk/xplane/XP*.h)
  set(_stub ${CMAKE_CURRENT_BINARY_DIR}/xplane_stub.cpp)
  set(_script ${XWEMP_SOURCE_DIR}/tests/unit/app/fuzz/make_xplane_stub.py)
  add_custom_command(OUTPUT ${_stub}
    COMMAND Python3::Interpreter ${_script} ${_stub} ${_sdk_headers}
    DEPENDS ${_script} ${_sdk_headers})
  add_library(xwemp_xplane_stub OBJECT EXCLUDE_FROM_ALL ${_stub})
  target_compile_options(xwemp_xplane_stub PRIVATE ${XWEMP_WARNINGS} -Wno-unused-parameter)
  target_link_libraries(xwemp_xplane_stub PUBLIC xplane_sdk)
endfunction()

# The 32-bit build compiles subsystem 6 in; every file of that build sees it.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(XWEMP_BUILD32=1)
endif()
