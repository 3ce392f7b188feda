velmora_test(test_model_document
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_page.cpp ${CMAKE_CURRENT_LIST_DIR}/test_document.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_history.cpp
  LIBS velmora_model_document)
