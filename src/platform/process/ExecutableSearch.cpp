/*
 * Walks the PATH folders in order and returns the first executable file that starts with the ELF
 * magic bytes, falling back to the first executable of that name.
 */
#include "platform/process/ExecutableSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavelo::platform {

namespace {

bool isCompiledProgram(const QString& path) {
    // A file that cannot be opened for reading counts as not compiled, but find() can still return
    // it as the fallback.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral(
                                                                 "\x7f"
                                                                 "ELF");
}

}  // namespace

QString ExecutableSearch::find(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return QString();
    }
    QString firstFound;
    const QStringList directories =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& directory : directories) {
        const QFileInfo candidate(QDir(directory).absoluteFilePath(name));
        if (!candidate.isFile() || !candidate.isExecutable()) {
            continue;
        }
        const QString path = candidate.absoluteFilePath();
        if (isCompiledProgram(path)) {
            return path;
        }
        // With PATH=/a:/b, a script in /a and an ELF file in /b, the result is the one in /b.
        if (firstFound.isEmpty()) {
            firstFound = path;
        }
    }
    return firstFound;
}

}  // namespace tavelo::platform
