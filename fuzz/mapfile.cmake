velmora_fuzz_target(mapfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapfile.cpp
  LIBS velmora_model_document)
