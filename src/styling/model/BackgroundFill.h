#pragma once

namespace tavelo::styling {

// What fills the canvas behind the card. `gradient` leaves the choice to the gradient and blur
// switches (linear, mesh or the blurred screenshot); the others replace them: one colour, a
// picture the user picked, or nothing (a transparent canvas with only the card and its shadow).
enum class BackgroundFill { gradient, solid, image, none };

}  // namespace tavelo::styling
