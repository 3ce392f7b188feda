# The drawing context against plain QPainter on the same shapes. It has its own main,
# since text needs the GUI application object.
add_executable(bench_gdi ${CMAKE_CURRENT_LIST_DIR}/bench_device_context.cpp)
target_link_libraries(bench_gdi PRIVATE velmora_gdi benchmark::benchmark)
