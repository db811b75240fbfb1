#include "platform/clipboard/QtClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/PlatformLoader.h"

namespace tavelo::platform {

bool QtClipboardWriter::writeImage(const QImage& image) {
    if (image.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image);
    if (PlatformLoader::toolkitDisplayServer() != DisplayServer::none) {
        // The X server (or compositor) gave us the selection, or someone else has it now.
        return clipboard->ownsClipboard();
    }
    // Platforms without a shared clipboard (offscreen) keep it in the process.
    const QMimeData* data = clipboard->mimeData();
    return data && data->hasImage();
}

}  // namespace tavelo::platform
