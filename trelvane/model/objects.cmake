# Map objects and layers; their drawing is in the drawing library.
add_library(velmora_model_objects STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapObjectHitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapObjectRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapObjectsRecords.cpp)
target_include_directories(velmora_model_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_objects PUBLIC velmora_model_core velmora_model_params velmora_model_icons)
target_link_libraries(velmora_model INTERFACE velmora_model_objects)
