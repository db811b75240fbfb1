/*
 * Creates the QGuiApplication before the first test runs and destroys it after the last, through
 * GoogleTest's global environments.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <QGuiApplication>

namespace tavelo::test {

// Starts a QGuiApplication on the offscreen platform for tests that draw text.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt chooses its platform plugin while the application is constructed, so this must come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // Qt keeps references to these arguments, so they are declared before app_ and outlive it.
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace tavelo::test

#define TAVELO_TEST_WITH_GUI_APPLICATION()                                         \
    [[maybe_unused]] static ::testing::Environment* const tavelo_gui_environment = \
        ::testing::AddGlobalTestEnvironment(new ::tavelo::test::GuiApplicationEnvironment)
