#pragma once

#include <QString>

namespace tavelo::app {

// Finds the program's own files: beside an installed program in ../share/tavelo, else in the
// source tree it was built from.
class ResourceLocator {
public:
    // The path of a resource, or an empty text when it is nowhere to be found.
    static QString find(const QString& relativePath);
    // Our capture sound.
    static QString captureSound();
};

}  // namespace tavelo::app
