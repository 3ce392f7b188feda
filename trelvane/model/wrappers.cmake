# The script's views of a font, a string list and a bitmap.
add_library(velmora_model_wrappers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/XRQAFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XRQAStrings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XRQABitmap.cpp)
target_include_directories(velmora_model_wrappers PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_wrappers PUBLIC velmora_model_core velmora_graphics Qt6::Gui)
target_link_libraries(velmora_model INTERFACE velmora_model_wrappers)
