#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tavelo::editor {

// The file and folder questions of the editor and the program. Each dialog belongs to `parent`'s
// window (the window manager stacks it above that window, which waits for the answer) and fits
// on that window's screen: at a scale of 2 a file dialog of its default size is taller than a
// laptop screen, and its format choice and Cancel would be out of reach.
class FileDialogs {
public:
    // A name to save under, starting at `suggested`. `filter` comes in as the filter to offer
    // first and goes out as the one picked. Empty when cancelled.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                const QStringList& filters, QString* filter = nullptr);
    // An existing file to open, starting in `start`. Empty when cancelled.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                                const QStringList& filters);
    // An existing folder, starting in `start`. Empty when cancelled.
    static QString existingFolder(QWidget* parent, const QString& caption, const QString& start);
};

}  // namespace tavelo::editor
