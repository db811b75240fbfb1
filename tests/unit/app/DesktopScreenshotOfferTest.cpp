/*
 * Runs DesktopScreenshotOffer through a table of stored choices and checks what a newly arrived
 * screenshot leads to. Each case builds its own store, notifier, log capture and list of opened
 * files, then reports one arrival. The result is read from three places: the first log line, the
 * offers the notifier kept, and the paths handed to the open callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QTemporaryDir>

#include "app/DesktopScreenshotOffer.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/notify/DesktopNotifier.h"
#include "support/LogCapture.h"

namespace {

using tavelo::app::DesktopScreenshotOffer;

// Keeps the offers it is given, so the test can pick their action.
class RecordingNotifier : public tavelo::platform::DesktopNotifier {
public:
    struct Offer {
        QString title;
        QString body;
        QString label;
        // Kept as a copy, so the test can call it after offerAction has returned, as a user
        // picking the action later would.
        std::function<void()> act;
    };
    void notify(const QString& title, const QString& body) override {
        // Plain notifications go to a list of their own, because no case expects one: even an
        // offered screenshot must come through offerAction.
        plain << title + ": " + body;
    }
    void offerAction(const QString& title, const QString& body, const QString& label,
                     const std::function<void()>& act) override {
        offers.push_back({title, body, label, act});
    }
    QStringList plain;
    std::vector<Offer> offers;
};

// The stored choice decides: offered (also for a value this version does not know), opened at
// once, or left alone. Nothing opens until the user picks the offer's action.
TEST(DesktopScreenshotOffer, TheStoredChoiceDecidesWhatBecomesOfANewScreenshot) {
    enum class Outcome { offered, opened, leftAlone };
    const struct {
        const char* name;
        std::optional<QString> stored;
        Outcome outcome;
        const char* logLine;
    } cases[] = {
        {"nothing stored", std::nullopt, Outcome::offered,
         "🗂 Offering to style new screenshot Screenshot_20261218_120000.png (1920 × 1080)"},
        {"unknown value", QString("sometimes"), Outcome::offered,
         "🗂 Offering to style new screenshot Screenshot_20261218_120000.png (1920 × 1080)"},
        {"edit", QString("edit"), Outcome::opened,
         "🗂 Opening new screenshot Screenshot_20261218_120000.png in the editor"},
        {"ignore", QString("ignore"), Outcome::leftAlone,
         "🗂 New screenshot Screenshot_20261218_120000.png left alone, as set"},
    };
    const QString path = "/home/user/Pictures/Screenshots/Screenshot_20261218_120000.png";
    for (const auto& c : cases) {
        // A new directory for each case, so a choice stored by an earlier one cannot decide a
        // later one.
        QTemporaryDir dir;
        tavelo::platform::SettingsStore store(dir.filePath("Tavelo.conf"));
        // With nullopt the key is not written at all, which is a different case from a stored
        // value that is unknown.
        if (c.stored) {
            store.setString(tavelo::platform::settings::desktopScreenshotAction, *c.stored);
        }
        RecordingNotifier notifier;
        QStringList opened;
        tavelo::test::LogCapture log;
        // The callback records into opened by reference instead of starting an editor, so opened
        // is declared before the offer and outlives it.
        DesktopScreenshotOffer offer(store, notifier, [&](const QString& file) { opened << file; });
        offer.arrived(path, {1920, 1080});
        // value(0) gives an empty string when nothing was logged, so a silent run fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(log.lines().value(0), QString::fromUtf8(c.logLine)) << c.name;
        EXPECT_TRUE(notifier.plain.isEmpty()) << c.name;
        switch (c.outcome) {
            case Outcome::offered:
                // An ASSERT, because the lines below index offers[0]; a failure here ends the
                // whole test, including the cases still to come.
                ASSERT_EQ(notifier.offers.size(), 1u) << c.name;
                EXPECT_EQ(notifier.offers[0].label, "Style") << c.name;
                EXPECT_EQ(notifier.offers[0].body,
                          "Screenshot_20261218_120000.png (1920 × 1080). Style it in Tavelo?")
                    << c.name;
                // Checked before act() runs: the offer alone must open nothing, and after the
                // action exactly the one path is there.
                EXPECT_TRUE(opened.isEmpty()) << c.name;
                notifier.offers[0].act();
                EXPECT_EQ(opened, QStringList{path}) << c.name;
                EXPECT_EQ(log.lines().last(), "🎨 Styling Screenshot_20261218_120000.png");
                break;
            case Outcome::opened:
                EXPECT_TRUE(notifier.offers.empty()) << c.name;
                EXPECT_EQ(opened, QStringList{path}) << c.name;
                break;
            case Outcome::leftAlone:
                EXPECT_TRUE(notifier.offers.empty()) << c.name;
                EXPECT_TRUE(opened.isEmpty()) << c.name;
                break;
        }
    }
}

}  // namespace
