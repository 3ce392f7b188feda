add_library(velmora_model_document STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapPagePaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapPageGeo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapScriptDataLink.cpp)
target_link_libraries(velmora_model_document PUBLIC
  velmora_model_network velmora_model_drawing velmora_model_objects velmora_model_icons velmora_model_params
  velmora_model_core velmora_graphics)
target_link_libraries(velmora_model INTERFACE velmora_model_document)
