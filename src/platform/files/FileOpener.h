#pragma once

#include <memory>

#include <QString>

namespace tavelo::platform {

// Hands a file to the desktop: opened in the user's application for its type, or shown selected
// in the file manager.
class FileOpener {
public:
    virtual ~FileOpener() = default;

    virtual void open(const QString& file) = 0;
    virtual void showInFolder(const QString& file) = 0;

    // The desktop's opener (xdg-open, or the portal inside a sandbox) and the file manager's
    // org.freedesktop.FileManager1 service, else the folder opened as any other.
    static std::unique_ptr<FileOpener> create();
};

}  // namespace tavelo::platform
