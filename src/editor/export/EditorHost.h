#pragma once

#include <optional>

#include <QString>

class QWindow;

namespace tavelo::editor {

// What the editor asks of the program that opened it: the save folder and the two close-after
// preferences, read afresh on every call.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Runs the modal folder chooser over `over` (the editor's window, which it blocks and
    // stays above) and remembers the chosen folder.
    virtual void promptForSaveFolder(QWindow* over) = 0;
    // The remembered save folder while it still exists.
    virtual std::optional<QString> resolveSaveFolder() = 0;

    virtual bool closeOnSaveEnabled() const = 0;
    virtual bool closeOnCopyEnabled() const = 0;
};

}  // namespace tavelo::editor
