# Helpers shared by the folders.

set(KVCD_CORE_MODULES "" CACHE INTERNAL "")

# kvcd_add_module(NAME SOURCES... [DEPENDS libs...])
# A Qt-free static library of the core; the folder's own sources, headers included from the top folder.
function(kvcd_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPENDS})
  set(KVCD_CORE_MODULES ${KVCD_CORE_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# kvcd_add_suite(NAME SOURCES... LIBS... [LABELS ...] [RESOURCE_LOCK ...] [SERIAL])
# A GoogleTest suite; each test case runs as its own CTest test in a fresh HOME (see tests/support).
function(kvcd_add_suite name)
  cmake_parse_arguments(S "SERIAL" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${S_SOURCES})
  target_link_libraries(${name} PRIVATE ${S_LIBS} kvcd_test_main)
  set(props LABELS "${S_LABELS}" TIMEOUT 120)
  if(S_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK "${S_RESOURCE_LOCK}")
  endif()
  if(S_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES ${props})
  # The source and build folders are compiled into the test main (tests/CMakeLists.txt): discovery
  # flattens list-valued properties, so an ENVIRONMENT list would not arrive whole.
endfunction()

# kvcd_add_fuzzer(NAME SOURCE LIBS...): a libFuzzer target, built only with KVCD_FUZZ.
# Its seed corpus lives in tests/fuzz/corpus/NAME/.
function(kvcd_add_fuzzer name source)
  if(NOT KVCD_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KVCD_FUZZERS ${name})
endfunction()
