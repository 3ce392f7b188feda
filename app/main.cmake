# The main window and the view as a library (the tests drive its handlers), the
# velmora program, and the files it reads from its own folder, made by a generator of
# ours at build time.
add_library(velmora_app_main STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MapViewHandlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Palettes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageGeography.cpp)
target_include_directories(velmora_app_main PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_app_main PUBLIC
  velmora_app_commands velmora_app_settings velmora_app_dialogs velmora_vcl velmora_model)

add_executable(velmora_make_defaults ${CMAKE_CURRENT_LIST_DIR}/tools/make_defaults.cpp)
target_link_libraries(velmora_make_defaults PRIVATE velmora_model)
set_target_properties(velmora_make_defaults PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(VELMORA_DEFAULT_FILES
  ${CMAKE_BINARY_DIR}/bin/palette.ovm ${CMAKE_BINARY_DIR}/bin/default.mrk ${CMAKE_BINARY_DIR}/bin/defaultc.mrk)
add_custom_command(OUTPUT ${VELMORA_DEFAULT_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:velmora_make_defaults> ${CMAKE_BINARY_DIR}/bin
  DEPENDS velmora_make_defaults
  COMMENT "Writing palette.ovm, default.mrk and defaultc.mrk")
add_custom_target(velmora_defaults ALL DEPENDS ${VELMORA_DEFAULT_FILES})

add_executable(velmora ${CMAKE_CURRENT_LIST_DIR}/Main.cpp)
target_link_libraries(velmora PRIVATE velmora_app_main)
add_dependencies(velmora velmora_defaults)
# The forms and boxes come from the dialog library beside the program.
if(TARGET dazazazuzev)
  add_dependencies(velmora dazazazuzev)
endif()
