#pragma once

#include <QString>

namespace tavelo::app {

// Finds the program's own files in its data folder, which lies at a fixed place relative to the
// program (../share/tavelo for bin/tavelo), so an installed copy runs from any prefix and the
// build tree, laid out the same way, runs where it was built.
class ResourceLocator {
public:
    // The path of a resource, or an empty text when it is nowhere to be found.
    static QString find(const QString& relativePath);
    // The same for a program in programDirectory.
    static QString findBeside(const QString& programDirectory, const QString& relativePath);
    // Our capture sound.
    static QString captureSound();
};

}  // namespace tavelo::app
