#pragma once

#include <optional>

#include <QString>

#include "styling/Styling.h"

namespace tavelo::cli {

struct StyleOptions;

// Styles one picture with the options of `tavelo style` and writes it: the work of the command
// for each INPUT. Safe to run for several inputs at once on threads of their own.
class StyleJob {
public:
    struct Outcome {
        std::optional<QString> error;  // one line; empty on success
        styling::CanvasGeometry geometry;
    };

    static Outcome run(const StyleOptions& options, const QString& input, const QString& output);
};

}  // namespace tavelo::cli
