// The command line: the input is the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include "cli/CommandLine.h"
#include "cli/StyleOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // --preset looks up the presets saved in the editor: an empty configuration of its own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList arguments;
    for (const QByteArray& part :
         QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))
             .split('\0')) {
        arguments << QString::fromUtf8(part);
    }
    tavelo::cli::parseCommandLine(arguments);
    const auto parsed = tavelo::cli::StyleOptions::parse(arguments);
    // A parse gives options or an error, never both or neither.
    if (parsed.options.has_value() == parsed.error.has_value()) {
        std::abort();
    }
    return 0;
}
