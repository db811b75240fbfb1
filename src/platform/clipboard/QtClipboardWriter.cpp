#include "platform/clipboard/QtClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/PlatformLoader.h"

namespace tavelo::platform {

namespace {

// Whether the clipboard now holds what was just set: the X server (or compositor) gave us the
// selection, or, on platforms without a shared clipboard (offscreen), the process keeps it.
template <typename Holds>
bool took(QClipboard* clipboard, Holds holds) {
    if (PlatformLoader::toolkitDisplayServer() != DisplayServer::none) {
        return clipboard->ownsClipboard();
    }
    const QMimeData* data = clipboard->mimeData();
    return data && holds(*data);
}

bool hasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

bool QtClipboardWriter::writeImage(const QImage& image) {
    if (image.isNull() || !hasGuiApplication()) {
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image);
    return took(clipboard, [](const QMimeData& data) { return data.hasImage(); });
}

bool QtClipboardWriter::writeText(const QString& text) {
    if (!hasGuiApplication()) {
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    return took(clipboard, [](const QMimeData& data) { return data.hasText(); });
}

}  // namespace tavelo::platform
