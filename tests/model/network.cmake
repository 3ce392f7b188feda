velmora_test(test_model_network
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_comm_nodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_comm_network.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_comm_trace.cpp
  LIBS velmora_model_network)
