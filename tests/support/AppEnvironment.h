#pragma once
// One application object for a whole test program, as the editor has one: fonts,
// forms and boxes need it. A program registers the kind it needs once, in one source:
//   VELMORA_TEST_APPLICATION(QGuiApplication);
// Before and After run right after the application is made and right before it goes.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

template <class TApp> class TAppEnvironment : public testing::Environment {
public:
    explicit TAppEnvironment(std::function<void()> before = {}, std::function<void()> after = {})
        : FBefore(std::move(before)), FAfter(std::move(after))
    {}
    void SetUp() override
    {
        FApp = std::make_unique<TApp>(FArgc, FArgv);
        if (FBefore) FBefore();
    }
    void TearDown() override
    {
        if (FAfter) FAfter();
        FApp.reset();
    }

private:
    int FArgc = 1;
    char FName[16] = "velmora_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TApp> FApp;
    std::function<void()> FBefore, FAfter;
};

#define VELMORA_TEST_APPLICATION(App, ...)                                                                             \
    [[maybe_unused]] static testing::Environment* const VelmoraTestApplication =                                       \
        testing::AddGlobalTestEnvironment(new TAppEnvironment<App>(__VA_ARGS__))
