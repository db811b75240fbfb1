#include "app/ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavelo::app {

QString ResourceLocator::find(const QString& relativePath) {
    const QStringList roots{
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavelo"),
        QStringLiteral(TAVELO_RESOURCES_DIR),
    };
    for (const QString& root : roots) {
        const QString candidate = QDir::cleanPath(root + u'/' + relativePath);
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return QString();
}

QString ResourceLocator::captureSound() {
    for (const QString& name :
         {QStringLiteral("sounds/pear.oga"), QStringLiteral("sounds/pear.wav")}) {
        const QString path = find(name);
        if (!path.isEmpty()) {
            return path;
        }
    }
    return QString();
}

}  // namespace tavelo::app
