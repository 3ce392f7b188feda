# The platform's graphics objects: bitmaps with their canvas and font descriptions.
add_library(velmora_graphics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp)
target_include_directories(velmora_graphics PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_graphics PUBLIC velmora_rtl Qt6::Gui)
