// One application object for the whole test program, so forms and boxes can be built.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class TQtEnvironment : public testing::Environment {
public:
    void SetUp() override { App = new QApplication(Argc, Argv); }
    void TearDown() override
    {
        delete App;
        App = nullptr;
    }

private:
    int Argc = 1;
    char Name[32] = "test_dazazazuzev";
    char* Argv[2] = {Name, nullptr};
    QApplication* App = nullptr;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
