/*
 * Builds paths to data files from the running program's own directory and returns one only if a
 * file exists there.
 */
#include "app/ResourceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavelo::app {

QString ResourceLocator::find(const QString& relativePath) {
    return findBeside(QCoreApplication::applicationDirPath(), relativePath);
}

QString ResourceLocator::findBeside(const QString& programDirectory, const QString& relativePath) {
    const QString candidate = QDir::cleanPath(
        programDirectory + QStringLiteral("/" TAVELO_DATA_FROM_PROGRAM "/") + relativePath);
    // A directory of that name does not count.
    return QFileInfo(candidate).isFile() ? candidate : QString();
}

QString ResourceLocator::captureSound() {
    // Order is preference: the .wav is tried only when the .oga is missing.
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
