#pragma once

#include <QStringList>

namespace tavelo::cli {

// `tavelo style INPUT -o OUTPUT [options]` (or INPUT... --output-dir DIR): renders the styled
// images headless and writes them.
class StyleCommand {
public:
    // Exit status: 0 success, 1 failure (input, value, output), 2 usage error.
    static int run(const QStringList& arguments);
};

}  // namespace tavelo::cli
