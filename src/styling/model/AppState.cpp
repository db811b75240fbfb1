#include "styling/model/AppState.h"

namespace tavelo::styling {

AppState& AppState::shared() {
    static AppState* state = new AppState;  // lives for the whole run, like the program itself
    return *state;
}

void AppState::setShowWatermark(bool show) {
    emit willChange();
    showWatermark_ = show;
    emit changed();
}

}  // namespace tavelo::styling
