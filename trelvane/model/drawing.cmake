# Drawing of vector icons, map objects and the page's background picture, with the
# routines that communications share, on the drawing context.
add_library(velmora_model_drawing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapBackgroundDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapMarkDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapObjectDraw.cpp)
target_include_directories(velmora_model_drawing PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_drawing PUBLIC
  velmora_gdi velmora_graphics velmora_model_objects velmora_model_icons velmora_model_params
  velmora_model_core)
target_link_libraries(velmora_model INTERFACE velmora_model_drawing)
