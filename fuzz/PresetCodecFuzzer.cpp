// The stored presets: whatever decodes encodes to data that decodes to the same presets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "styling/presets/PresetCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo::styling;
    const QByteArrayView bytes(data, qsizetype(size));
    if (const auto linear = decodeLinearPresets(bytes)) {
        if (decodeLinearPresets(encodeLinearPresets(*linear)) != linear) {
            std::abort();
        }
    }
    if (const auto mesh = decodeMeshPresets(bytes)) {
        if (decodeMeshPresets(encodeMeshPresets(*mesh)) != mesh) {
            std::abort();
        }
    }
    return 0;
}
