# Parameter definitions, schemas and the values of one owner, with their records.
add_library(velmora_model_params STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Params.cpp)
target_include_directories(velmora_model_params PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_model_params PUBLIC velmora_model_core velmora_model_wrappers)
target_link_libraries(velmora_model INTERFACE velmora_model_params)
