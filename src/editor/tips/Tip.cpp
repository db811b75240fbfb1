/*
 * Decides whether a hint may appear by asking the shared TipStore, under the tip's id, if it was
 * invalidated and how often it was displayed. The tip keeps no count itself, so showing it must be
 * reported through recordDisplay().
 */
#include "editor/tips/Tip.h"

#include "editor/tips/TipStore.h"

namespace tavelo::editor {

Tip::Tip(TipStore& store, QString id, QString title, QString symbol,
         std::optional<int> maxDisplayCount)
    : store_(store),
      id_(std::move(id)),
      title_(std::move(title)),
      symbol_(std::move(symbol)),
      maxDisplayCount_(maxDisplayCount) {}

bool Tip::shouldDisplay() const {
    if (store_.isInvalidated(id_)) {
        return false;
    }
    // Without a limit the count is not looked up; with a limit of 1, a stored count of 1 already
    // gives false.
    return !maxDisplayCount_ || store_.displayCount(id_) < *maxDisplayCount_;
}

void Tip::recordDisplay() {
    store_.recordDisplay(id_);
}

void Tip::invalidate() {
    store_.invalidate(id_);
}

}  // namespace tavelo::editor
