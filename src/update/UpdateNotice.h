#pragma once

#include <QString>

#include "update/UpdateAlert.h"
#include "update/UpdateChecker.h"

namespace tavelo::update {

// What the home window does each time it appears: check for a newer version and, when one is
// out with a download address, show the alert.
class UpdateNotice {
public:
    // The checker's store must outlive the checks started here; the alert is copied.
    UpdateNotice(UpdateChecker& checker, UpdateAlert alert = UpdateAlert());

    // Starts one check; a resulting alert is shown from the main thread's event loop, after
    // the caller has returned. Checks started one after another each show their own alert.
    void checkAndNotify(const QString& currentVersion);

private:
    UpdateChecker& checker_;
    UpdateAlert alert_;
};

}  // namespace tavelo::update
