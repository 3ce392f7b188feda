velmora_test(test_app_file_commands
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_file_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_file_commands_forms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_file_commands_library.cpp
  LIBS velmora_app_commands Qt6::Widgets)
# The forms are answered through the dialog library's test mode.
add_dependencies(test_app_file_commands dazazazuzev)
if(TARGET velmora_model_mobile)
  target_compile_definitions(test_app_file_commands PRIVATE VELMORA_HAVE_MOBILE_EXPORT=1)
endif()
