velmora_test(test_model_drawing
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/support/GuiTestEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_draw_routines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_draw_marks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_draw_objects.cpp
  LIBS velmora_model_drawing)
