#pragma once

#include <optional>

#include <QString>

namespace tavelo::platform {

// The per-user directory for what must outlive the program but is no setting: the editors'
// drafts ($XDG_STATE_HOME/tavelo, by default ~/.local/state/tavelo). Mode 0700 and checked to be
// ours, since a draft holds the unredacted screenshot. Absent when no such directory can be had.
class PrivateStateDir {
public:
    static std::optional<QString> path();
};

}  // namespace tavelo::platform
