# Network tracing (TMapCommLevels::BuildModel) against a plain breadth-first search
# over the same links.
velmora_bench(network SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_network.cpp LIBS velmora_model_network)
