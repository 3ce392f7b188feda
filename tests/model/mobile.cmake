velmora_test(test_model_mobile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mobile_export.cpp ${CMAKE_CURRENT_LIST_DIR}/test_mobile_comms.cpp
  LIBS velmora_model_mobile)
