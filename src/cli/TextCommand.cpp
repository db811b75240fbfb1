/*
 * Reads one picture, recognises its text and prints it, with the outcome in the exit status. run()
 * checks the arguments, loads, recognises and prints in that order, returning at the first step
 * that fails. Text goes to standard output and failures to standard error, so the output can be
 * piped.
 */
#include "cli/TextCommand.h"

#include <cstdio>

#include "cli/QuietStderr.h"
#include "imageio/ImageFile.h"
#include "ocr/TextReading.h"
#include "platform/ControlCharacters.h"

namespace tavelo::cli {

const char* TextCommand::usage() {
    return "Usage: tavelo text IMAGE\n"
           "\n"
           "Prints the lines of text in the picture IMAGE, in reading order, one per line.\n"
           "IMAGE \"-\" reads standard input; IMAGE may also be a FIFO.\n"
           "The text is read on this machine (Tesseract, English).\n"
           "\n"
           "Exit status: 0 on success (also with no text), 1 when the picture or its text cannot\n"
           "be read, 2 on a usage error.\n";
}

int TextCommand::run(const QStringList& arguments) {
    if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
        std::fputs(usage(), stdout);
        return 0;
    }
    if (arguments.size() != 1 ||
        (arguments.first().startsWith(u'-') && arguments.first() != u"-")) {
        std::fprintf(stderr, "tavelo: text takes one IMAGE\n%s", usage());
        return 2;
    }
    const QString& input = arguments.first();
    // Decoders and the recogniser print their own diagnostics; the command reports in one line.
    const imageio::ImageFile::Loaded loaded = [&] {
        // Lives only as long as the lambda, so that the message printed after it still reaches
        // standard error.
        const QuietStderr quiet;
        return imageio::ImageFile::load(input, imageio::InputFile::Accept::alsoStreams);
    }();
    if (loaded.image.isNull()) {
        std::fprintf(stderr, "tavelo: cannot read %s: %s\n",
                     qUtf8Printable(platform::escapeControlCharacters(input)),
                     qUtf8Printable(loaded.error));
        return 1;
    }
    const std::optional<QStringList> lines = [&] {
        const QuietStderr quiet;
        return ocr::readTextLines(loaded.image);
    }();
    // Only an unset result is a failure; an empty list prints nothing and gives status 0.
    if (!lines) {
        std::fprintf(stderr, "tavelo: cannot read the text of %s: text recognition failed\n",
                     qUtf8Printable(platform::escapeControlCharacters(input)));
        return 1;
    }
    for (const QString& line : *lines) {
        std::printf("%s\n", qUtf8Printable(line));
    }
    // Writes out what is still buffered, so that a failure at this point shows in the exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tavelo::cli
