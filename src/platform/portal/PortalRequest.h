#pragma once

#include <optional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/portal/PortalRequestWaiter.h"

namespace tavelo::platform {

// One call to a desktop-portal method that answers through a Request object: the call, then the
// Response signal, which may come only after the user has answered a dialog.
class PortalRequest {
public:
    // Calls `method` of `interface` with `arguments` followed by `options` (a handle_token is
    // added) on a connection of this thread's own, and waits for the answer. Blocks the calling
    // thread only; absent when the portal is missing, refuses the call or does not answer in
    // time.
    static std::optional<PortalRequestWaiter::Response> run(const QString& interface,
                                                            const QString& method,
                                                            const QVariantList& arguments,
                                                            QVariantMap options,
                                                            int answerTimeoutMilliseconds);
    // The same on a worker thread, while this thread's event loop keeps running, so a tray
    // program keeps answering while a portal dialog is up.
    static std::optional<PortalRequestWaiter::Response> runWhileHandlingEvents(
        const QString& interface, const QString& method, const QVariantList& arguments,
        const QVariantMap& options, int answerTimeoutMilliseconds);
};

}  // namespace tavelo::platform
