#pragma once

namespace tavelo::intake {

// Which of the three hot keys a control edits, in display order.
enum class HotkeyType { screenshot, clipboard, selectArea };

}  // namespace tavelo::intake
