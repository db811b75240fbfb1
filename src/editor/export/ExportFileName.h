#pragma once

#include <QString>

namespace tavelo::editor {

// Names of exported files: a prefix, the local date and time to the second, and ".png", as
// "Styled Screenshot 2024-12-15 at 14.57.16.png" (dots in the time, which some file systems and
// shares do not allow as colons).
class ExportFileName {
public:
    static inline const QString styledPrefix = QStringLiteral("Styled Screenshot ");
    static inline const QString originalPrefix = QStringLiteral("Original Screenshot ");
    // A capture's own name, which a project of it takes.
    static inline const QString capturePrefix = QStringLiteral("Screenshot ");

    // prefix + "yyyy-MM-dd at HH.mm.ss" in local time + ".png".
    static QString of(const QString& prefix, double secondsSince1970);
    // The same without the extension.
    static QString stem(const QString& prefix, double secondsSince1970);

    // The path of that name in `folder`, with " (2)", " (3)", … before ".png" while a file of
    // the name is there already, so two exports within one second never replace each other.
    static QString freePath(const QString& folder, const QString& prefix, double secondsSince1970);

    // The present time in seconds since 1970, to the microsecond.
    static double now();
};

}  // namespace tavelo::editor
