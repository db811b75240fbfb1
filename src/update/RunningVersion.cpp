#include "update/RunningVersion.h"

namespace tavelo::update {

QString runningVersion() {
    const QString version = QStringLiteral(TAVELO_VERSION);
    // A build that carries no version counts as 1.0.
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

}  // namespace tavelo::update
