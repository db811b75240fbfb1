#pragma once

#include <QString>

namespace tavelo::update {

// The version of this build, in the dotted form the release information uses.
QString runningVersion();

}  // namespace tavelo::update
