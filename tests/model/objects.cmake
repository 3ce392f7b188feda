velmora_test(test_model_objects
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_object_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_object_hittest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_object_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_layer_records.cpp
  LIBS velmora_model_objects)
