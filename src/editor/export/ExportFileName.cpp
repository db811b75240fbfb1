/*
 * Builds export names from a prefix and a time, and finds one not yet taken in a folder.
 */
#include "editor/export/ExportFileName.h"

#include <chrono>
#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tavelo::editor {

namespace {

QString dateAndTime(double secondsSince1970) {
    // The cast below is undefined for NaN or values beyond qint64; at the limit, 1e13 seconds
    // become 1e16 milliseconds, which still fits.
    if (!std::isfinite(secondsSince1970) || std::fabs(secondsSince1970) > 1e13) {
        secondsSince1970 = 0;  // a clock gone wrong still yields a usable name
    }
    const auto millis = static_cast<qint64>(std::floor(secondsSince1970) * 1000);
    // “at” is quoted because QDateTime would otherwise read its “a” as the am/pm mark.
    return QDateTime::fromMSecsSinceEpoch(millis).toString(
        QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

}  // namespace

QString ExportFileName::of(const QString& prefix, double secondsSince1970) {
    return prefix + dateAndTime(secondsSince1970) + QStringLiteral(".png");
}

QString ExportFileName::stem(const QString& prefix, double secondsSince1970) {
    return prefix + dateAndTime(secondsSince1970);
}

QString ExportFileName::freePath(const QString& folder, const QString& prefix,
                                 double secondsSince1970) {
    const QDir dir(folder);
    const QString stem = prefix + dateAndTime(secondsSince1970);
    QString path = dir.filePath(stem + QStringLiteral(".png"));
    // exists() follows links and is false for a broken one, so links are tested separately.
    // Numbering starts at 2, the unnumbered file being the first.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
        path = dir.filePath(stem + QStringLiteral(" (%1).png").arg(n));
    }
    return path;
}

double ExportFileName::now() {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(micros) / 1e6;
}

}  // namespace tavelo::editor
