# The communication network: nodes and links, saved states, communications, levels
# and the trace. The drawing and mobile entry points sit in their own sources; the
# drawing shares the caption and marked-line routines of the drawing layer.
add_library(velmora_model_network STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapCommRecordIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapComm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommHitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapComms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommLevels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommTrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapCommMobile.cpp)
target_include_directories(velmora_model_network PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_network PUBLIC
  velmora_model_drawing velmora_model_objects velmora_model_icons velmora_model_params velmora_model_core)
target_link_libraries(velmora_model INTERFACE velmora_model_network)
