velmora_fuzz_target(params
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/params.cpp
  LIBS velmora_model_params)
