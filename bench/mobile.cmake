# The mobile export of a page against plain writes of the same bytes into the same
# files.
velmora_bench(mobile SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_mobile.cpp LIBS velmora_model_mobile)
