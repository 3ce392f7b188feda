// One application object for the whole test program, as the editor has one.
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"

namespace {

class TVclEnvironment : public testing::Environment {
public:
    void SetUp() override { App = new TApplication(Argc, Argv); }
    void TearDown() override
    {
        delete App;
        App = nullptr;
    }

private:
    int Argc = 1;
    char Name[16] = "test_vcl";
    char* Argv[2] = {Name, nullptr};
    TApplication* App = nullptr;
};

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new TVclEnvironment);

}  // namespace
