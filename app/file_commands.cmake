# The file commands, the new-page form and the mobile export command, written against
# the main window's host interface (EditorHost.h), so they build and test without it.
add_library(velmora_app_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FileCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewPageForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MobileExportCommand.cpp)
target_include_directories(velmora_app_commands PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_app_commands PUBLIC
  velmora_app_settings velmora_app_dialogs velmora_model_document velmora_vcl velmora_rtl)
# The export itself comes with the model's mobile part; until then the command says so.
if(TARGET velmora_model_mobile)
  target_link_libraries(velmora_app_commands PUBLIC velmora_model_mobile)
  target_compile_definitions(velmora_app_commands PRIVATE VELMORA_HAVE_MOBILE_EXPORT=1)
endif()
