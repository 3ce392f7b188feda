velmora_test(test_model_wrappers
  SOURCES test_wrappers.cpp
  LIBS velmora_model_wrappers)
