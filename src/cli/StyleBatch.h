#pragma once

namespace tavelo::cli {

class QuietStderr;
struct StyleOptions;

// `tavelo style INPUT... --output-dir DIR`: styles every input into DIR, a few at a time.
class StyleBatch {
public:
    // Reports each failure on a line of its own (and, on a terminal, a line per file done)
    // through `report`. Returns the exit status: 1 when any input failed.
    static int run(const StyleOptions& options, const QuietStderr& report);
};

}  // namespace tavelo::cli
