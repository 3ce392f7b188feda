velmora_fuzz_target(marks SOURCES ${CMAKE_CURRENT_LIST_DIR}/marks.cpp LIBS velmora_model_icons)
