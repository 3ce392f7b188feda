# Vector icons and icon libraries; their drawing is in the drawing library.
add_library(velmora_model_icons STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapMark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapMarks.cpp)
target_include_directories(velmora_model_icons PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_icons PUBLIC velmora_model_core)
if(TARGET velmora_model_params)
  target_link_libraries(velmora_model_icons PUBLIC velmora_model_params)
endif()
target_link_libraries(velmora_model INTERFACE velmora_model_icons)
