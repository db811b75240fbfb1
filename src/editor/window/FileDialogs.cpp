#include "editor/window/FileDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace tavelo::editor {

namespace {

// Room left around the dialog for the window manager's frame and title bar.
constexpr QSize kFrameRoom{24, 48};

void fitOnScreen(QFileDialog& dialog, QWidget* parent) {
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize room = available.size() - kFrameRoom;
    dialog.setMaximumSize(room.expandedTo(dialog.minimumSizeHint()));
    dialog.resize(dialog.sizeHint().boundedTo(room));
}

QString run(QFileDialog& dialog, QWidget* parent) {
    fitOnScreen(dialog, parent);
    // Modal to its own window only: an application-modal dialog would also block the area
    // selector, which covers the screen above it, and nothing could be done until it was
    // answered unseen. Without a window to belong to it blocks nothing.
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString FileDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                  const QStringList& filters, QString* filter) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (filter != nullptr && filters.contains(*filter)) {
        dialog.selectNameFilter(*filter);
    }
    dialog.selectFile(suggested);
    const QString chosen = run(dialog, parent);
    if (!chosen.isEmpty() && filter != nullptr) {
        *filter = dialog.selectedNameFilter();
    }
    return chosen;
}

QString FileDialogs::openFileName(QWidget* parent, const QString& caption, const QString& start,
                                  const QStringList& filters) {
    QFileDialog dialog(parent, caption, start);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return run(dialog, parent);
}

QString FileDialogs::existingFolder(QWidget* parent, const QString& caption, const QString& start) {
    QFileDialog dialog(parent, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog, parent);
}

}  // namespace tavelo::editor
