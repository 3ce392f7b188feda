# The project's own target helpers. Every library, test, benchmark and fuzz target goes
# through one of these, so include paths, warnings and the test environment are set in
# one place.

# velmora_library(name [STATIC|SHARED|OBJECT|INTERFACE] SOURCES ... LIBS ... [PRIVATE_LIBS ...])
# Includes are written from the source root ("platform/rtl/Streams.h").
function(velmora_library name)
  cmake_parse_arguments(L "STATIC;SHARED;OBJECT;INTERFACE" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(L_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
    return()
  endif()
  set(kind STATIC)
  if(L_SHARED)
    set(kind SHARED)
  elseif(L_OBJECT)
    set(kind OBJECT)
  endif()
  add_library(${name} ${kind} ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
endfunction()

# One environment for every test and replayed fuzz seed: headless Qt, leaks and
# undefined behaviour fail the run.
set(VELMORA_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

function(velmora_add_ctest name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VELMORA_TEST_ENVIRONMENT}" TIMEOUT 600)
endfunction()

# velmora_test(name SOURCES ... LIBS ...): one GoogleTest program, run by ctest.
function(velmora_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  velmora_add_ctest(${name} ${name})
endfunction()

# velmora_bench(name SOURCES ... LIBS ... [OWN_MAIN]): a Google Benchmark program.
function(velmora_bench name)
  cmake_parse_arguments(B "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  if(NOT B_OWN_MAIN)
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark_main)
  endif()
endfunction()

# velmora_fuzz_target(name SOURCES ... LIBS ...): a libFuzzer program with VELMORA_FUZZ
# (clang); in the test build the seed corpus fuzz/corpus/<name> is replayed by ctest.
function(velmora_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(VELMORA_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(replay_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE ${F_LIBS})
    velmora_add_ctest(replay_${name} replay_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()

# GCC 12 at -O2 and above takes the inlined std::vector::insert of a small byte fixture
# for a copy past its end (array-bounds, stringop-overflow, stringop-overread); the
# inserts are in bounds. Test programs that build byte fixtures that way say so here.
function(velmora_quiet_gcc12_vector_insert target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()
