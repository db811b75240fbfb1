#pragma once

namespace tavelo::intake {

// Which hot key a control edits, in display order.
enum class HotkeyType { screenshot, clipboard, selectArea, textFromArea };

inline constexpr int hotkeyTypeCount = 4;

}  // namespace tavelo::intake
