#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace tavelo::test {

// Starts a Qt application object of the given kind (QCoreApplication, QApplication) for the
// whole test program, on the offscreen platform.
template <typename Application>
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<Application>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Application> app_;
};

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool processEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const QDeadlineTimer deadline(limit);
    if (condition()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(std::chrono::milliseconds(5));
    loop.exec();
    return condition();
}

}  // namespace tavelo::test

#define TAVELO_TEST_WITH_APPLICATION(Application)                                  \
    [[maybe_unused]] static ::testing::Environment* const tavelo_app_environment = \
        ::testing::AddGlobalTestEnvironment(                                       \
            new ::tavelo::test::ApplicationEnvironment<Application>)
