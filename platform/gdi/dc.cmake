# The drawing context with the platform's drawing rules, over QPainter.
add_library(velmora_gdi STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dib.cpp)
target_include_directories(velmora_gdi PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_gdi PUBLIC Qt6::Gui velmora_rtl)
