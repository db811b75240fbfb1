#pragma once

#include <QString>

namespace tavelo::editor {

// Names of exported files: a prefix, the time in seconds since 1970 and ".png".
class ExportFileName {
public:
    static inline const QString styledPrefix = QStringLiteral("Styled Screenshot ");
    static inline const QString originalPrefix = QStringLiteral("Original Screenshot ");

    // The shortest decimal that reads back as the same double, never with an exponent and always
    // with a fraction: 1734271036 gives "1734271036.0", 0.1 gives "0.1".
    static QString timestamp(double secondsSince1970);

    // prefix + timestamp + ".png".
    static QString of(const QString& prefix, double secondsSince1970);

    // The present time in seconds since 1970, to the microsecond.
    static double now();
};

}  // namespace tavelo::editor
