# The mobile format export of a page (the level and communication records sit with
# the network).
add_library(velmora_model_mobile STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MapMobileExport.cpp)
target_include_directories(velmora_model_mobile PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_mobile PUBLIC
  velmora_model_document velmora_model_network velmora_model_objects velmora_model_icons
  velmora_model_params velmora_model_core)
target_link_libraries(velmora_model INTERFACE velmora_model_mobile)
