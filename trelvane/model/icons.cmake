# Vector icons and icon libraries. The drawing entry points sit in their own source
# so that the data and records link without the drawing layer.
add_library(velmora_model_icons STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapMark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapMarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapMarkDraw.cpp)
target_include_directories(velmora_model_icons PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_icons PUBLIC velmora_model_core)
if(TARGET velmora_model_params)
  target_link_libraries(velmora_model_icons PUBLIC velmora_model_params)
endif()
target_link_libraries(velmora_model INTERFACE velmora_model_icons)
