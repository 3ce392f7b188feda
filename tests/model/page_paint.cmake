velmora_test(test_model_page_paint
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/support/GuiTestEnvironment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_page_paint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_page_paint_geo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_page_paint_print.cpp
  LIBS velmora_model_document)
