#include "platform/files/PrivateStateDir.h"

#include <QDir>

#include "platform/files/PrivateTempDir.h"

namespace tavelo::platform {

std::optional<QString> PrivateStateDir::path() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    const QString ours = QDir(base).filePath(QStringLiteral("tavelo"));
    if (!QDir().mkpath(base) || !PrivateTempDir::makePrivateDirectory(ours)) {
        return std::nullopt;
    }
    return QDir::cleanPath(ours);
}

}  // namespace tavelo::platform
