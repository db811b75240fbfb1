// The stored hot keys: whatever decodes encodes to data that decodes to the same combination,
// and every set combination has a menu text and a recorder text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "intake/HotkeyConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo::intake;
    const auto config =
        HotkeyConfig::decoded(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!config) {
        return 0;
    }
    if (HotkeyConfig::decoded(config->encoded()) != config) {
        std::abort();
    }
    if (config->isAssigned() &&
        (menuShortcutText(*config).isEmpty() ||
         hotkeyDisplayText(config->keyCode, config->modifierFlags).isEmpty())) {
        std::abort();
    }
    return 0;
}
