velmora_bench(document
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_document.cpp
  LIBS velmora_model_document)
