#pragma once

#include <compare>

#include <QStringView>

namespace tavelo::update {

// Orders dotted version strings the way people read them: runs of digits by their numeric value,
// every other character one by one; a string that extends an equal prefix orders after it.
// So 1.10 > 1.9, 2.0.0 > 2.0, and 1.01 == 1.1.
std::weak_ordering versionOrder(QStringView left, QStringView right);

}  // namespace tavelo::update
