// Documents and projects: whatever reads writes a document that reads back to the same document,
// and no input, however damaged, crashes the reader of either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QImage>

#include "styling/model/ProjectFile.h"
#include "styling/model/StyleDocument.h"
#include "styling/model/StyleModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo::styling;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ProjectFile::parse(bytes);
    QString error;
    const auto document = StyleDocument::parse(bytes, &error);
    if (!document) {
        return 0;
    }
    StyleModel first{QImage()};
    if (StyleDocument::read(*document, first)) {
        return 0;
    }
    const QJsonObject written = StyleDocument::write(first, first.keptDocument);
    StyleModel second{QImage()};
    if (StyleDocument::read(written, second) ||
        StyleDocument::write(second, second.keptDocument) != written) {
        std::abort();
    }
    return 0;
}
