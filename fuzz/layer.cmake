velmora_fuzz_target(layer SOURCES ${CMAKE_CURRENT_LIST_DIR}/layer.cpp LIBS velmora_model_objects)
