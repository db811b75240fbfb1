#pragma once

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "support/PrivateSessionBus.h"

namespace tavelo::test {

// A test suite that talks to a private session bus (PrivateSessionBus) in place of the desktop's,
// so no real portal can answer for the stand-in a test puts there. Qt connects to the session bus
// once per process, so the whole suite shares one bus, made with the application (App: a
// QCoreApplication, or a QGuiApplication where a test needs one) before the first test.
// Suite supplies the program name: `static constexpr char name[]`.
template <class Suite, class App>
class PrivateBusSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[sizeof(Suite::name)];
        std::copy(std::begin(Suite::name), std::end(Suite::name), name);
        static char* argv[] = {name, nullptr};
        application = new App(argc, argv);
        bus = new PrivateSessionBus;
        if (!bus->address().isEmpty()) {
            bus->becomeSessionBus();
        }
    }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
        delete application;
        application = nullptr;
    }

    // Every test needs the bus; a derived SetUp calls this first.
    void SetUp() override {
        ASSERT_FALSE(bus->address().isEmpty()) << bus->failure().toStdString();
    }

    static inline PrivateSessionBus* bus = nullptr;
    static inline App* application = nullptr;
};

}  // namespace tavelo::test
