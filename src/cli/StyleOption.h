#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "cli/StyleOptions.h"

namespace tavelo::cli {

// One option of `tavelo style`: what the help shows of it and what it does to the options.
struct StyleOption {
    using Error = StyleOptions::Error;

    QString name;       // "--padding"
    QString shortName;  // "-o", or empty
    QString valueName;  // "N"; empty for a switch
    QString help;       // one paragraph; the help wraps it
    // Takes the option's value (empty for a switch) into `options`; `given` is the name as
    // written, for the message.
    std::function<std::optional<Error>(StyleOptions& options, const QString& given,
                                       const QString& value)>
        take;

    bool isSwitch() const { return valueName.isEmpty(); }
};

}  // namespace tavelo::cli
