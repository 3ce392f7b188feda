velmora_test(test_model_params
  SOURCES test_param_values.cpp test_param_records.cpp
  LIBS velmora_model_params)
