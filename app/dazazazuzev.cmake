# The wrapper through which the editor reaches the dialog library. The library itself is
# loaded at run time from the program's folder, so it is only a build dependency here.
add_library(velmora_app_dialogs STATIC ${CMAKE_CURRENT_LIST_DIR}/DazaZazuzev.cpp)
target_include_directories(velmora_app_dialogs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_app_dialogs PUBLIC velmora_rtl velmora_dazazazuzev_api Qt6::Core)
add_dependencies(velmora_app_dialogs dazazazuzev)
