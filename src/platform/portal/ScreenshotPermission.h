#pragma once

#include <QDBusConnection>

namespace tavelo::platform {

// What the desktop portal's permission store holds about Tavelo taking screenshots without
// asking. GNOME asks once ("Allow Applications to Take Screenshots?") and keeps the answer
// there; it has no settings page to change it afterwards, so a "Deny" lasts until reset here.
class ScreenshotPermission {
public:
    enum class State {
        notAsked,  // no answer kept: the next screenshot shows the desktop's question
        granted,   //
        denied,    // every screenshot is refused at once
        unknown,   // no permission store on the bus (not every desktop keeps one)
    };

    explicit ScreenshotPermission(QDBusConnection bus = QDBusConnection::sessionBus());

    State state() const;
    // Forgets the kept answer, so the desktop asks again at the next screenshot. False when the
    // store refused or is missing.
    bool reset() const;

    // Where the portal keeps the answer. Host programs (not sandboxed) are the empty app id.
    static constexpr const char* table = "screenshot";
    static constexpr const char* id = "screenshot";

private:
    QDBusConnection bus_;
};

}  // namespace tavelo::platform
