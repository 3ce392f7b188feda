velmora_bench(startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp
  LIBS velmora_app_main)
