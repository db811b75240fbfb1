#pragma once

#include <optional>

#include <QImage>
#include <QString>

#include "cli/Invocation.h"

namespace tavelo::app {

// Where `tavelo capture --raw` and `--path` put a screenshot instead of the editor.
class CaptureOutput {
public:
    struct Written {
        std::optional<QString> error;  // one line; empty on success
        QString savedPath;             // the file --path wrote, empty without one
    };

    // --raw: the capture as it was taken, as PNG on standard output. --path: the screenshot
    // styled as a new one opens in the editor, since that is what a save from the editor would
    // have written, under the editor's file name when the path is a folder.
    static Written write(const QImage& capture, const cli::CaptureOptions& options);
};

}  // namespace tavelo::app
