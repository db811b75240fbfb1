#pragma once

#include <vector>

#include <QString>

#include "cli/StyleOption.h"

namespace tavelo::cli {

// Every option of `tavelo style`, in the order the help lists them: the style properties'
// options come from their rows in styling::StyleProperties, the rest (files, presets,
// redaction, output) are the command's own.
class StyleOptionList {
public:
    static const std::vector<StyleOption>& all();
    // The option called `name` (long or short); null for none.
    static const StyleOption* find(const QString& name);
    // The "Options:" block of the help: each option with its value, its text wrapped beside it.
    static QString help();
};

}  // namespace tavelo::cli
