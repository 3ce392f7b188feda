velmora_test(test_model_icons
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_mark_figures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_mark_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_marks_library.cpp
  LIBS velmora_model_icons)
