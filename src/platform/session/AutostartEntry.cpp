/*
 * Switches launch at login on and off by writing or deleting one .desktop file, which is also the
 * only record of the setting: isEnabled() reads it from disk each time. All three operations find
 * it through filePath(), built from the folder and application id fixed at construction.
 * registerItem() replaces any earlier file and gets its Exec value from execLine(), which quotes
 * each argument separately. Failures return false and describe themselves in `error` unless that
 * is null.
 */
#include "platform/session/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace tavelo::platform {

namespace {

QString defaultAutostartDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// One argument of an Exec= line: quoted when it holds anything the format reserves.
QString quotedArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument has to be quoted, or it would vanish among the spaces that execLine()
    // joins with.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString escaped;
    for (QChar c : argument) {
        // Inside double quotes these four characters need a backslash. For example /opt/my app/$x
        // becomes "/opt/my app/\$x", while 50% needs no quotes and becomes 50%%.
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            escaped += u'\\';
        }
        escaped += c;
    }
    // A literal percent sign is written twice so it is not taken for a field code.
    escaped.replace(u'%', QStringLiteral("%%"));
    return needsQuotes ? u'"' + escaped + u'"' : escaped;
}

}  // namespace

AutostartEntry::AutostartEntry(QString applicationId, QString executablePath,
                               QString autostartDirectory)
    : applicationId_(std::move(applicationId)),
      executablePath_(std::move(executablePath)),
      directory_(autostartDirectory.isEmpty() ? defaultAutostartDirectory()
                                              : std::move(autostartDirectory)) {}

QString AutostartEntry::filePath() const {
    return directory_ + u'/' + applicationId_ + QStringLiteral(".desktop");
}

QString AutostartEntry::execLine(const QString& executablePath, const QStringList& arguments) {
    QStringList parts{quotedArgument(executablePath)};
    for (const QString& argument : arguments) {
        parts << quotedArgument(argument);
    }
    return parts.join(u' ');
}

bool AutostartEntry::isEnabled() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    // A desktop that turns an entry off without deleting it marks it hidden.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") {
            return false;
        }
    }
    // A file with neither line counts as enabled, as does the one registerItem() writes.
    return true;
}

bool AutostartEntry::registerItem(QString* error) {
    if (!QDir().mkpath(directory_)) {
        if (error) {
            *error = QStringLiteral("Could not create the folder %1.").arg(directory_);
        }
        return false;
    }
    // QSaveFile writes to a temporary file that commit() puts in place of the target, so a failed
    // write leaves an earlier entry intact.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error) {
            *error = QStringLiteral("Could not write %1: %2").arg(filePath(), file.errorString());
        }
        return false;
    }
    // Both values go into a single arg() call, which substitutes in one pass, so percent signs in
    // the command are not taken for placeholders.
    const QString contents = QStringLiteral(
                                 "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Tavelo\n"
                                 "Comment=Screenshot designer\n"
                                 "Exec=%1\n"
                                 "Icon=%2\n"
                                 "Terminal=false\n"
                                 "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execLine(executablePath_), applicationId_);
    file.write(contents.toUtf8());
    // commit() also fails when the write before it did, so this one check covers both.
    if (!file.commit()) {
        if (error) {
            *error = QStringLiteral("Could not write %1: %2").arg(filePath(), file.errorString());
        }
        return false;
    }
    return true;
}

bool AutostartEntry::unregisterItem(QString* error) {
    QFile file(filePath());
    // A missing file is the wanted outcome already, so unregistering twice succeeds.
    if (!file.exists()) {
        return true;
    }
    if (!file.remove()) {
        if (error) {
            *error = QStringLiteral("Could not remove %1: %2").arg(filePath(), file.errorString());
        }
        return false;
    }
    return true;
}

}  // namespace tavelo::platform
