/*
 * Picks the clipboard writer: wl-copy on Wayland when the program is found, Qt's clipboard in
 * every other case, so the caller always gets a writer.
 */
#include "platform/clipboard/ClipboardWriter.h"

#include "platform/DisplayServer.h"
#include "platform/process/ExecutableSearch.h"
#include "platform/clipboard/QtClipboardWriter.h"
#include "platform/clipboard/WlCopyClipboardWriter.h"

namespace tavelo::platform {

std::unique_ptr<ClipboardWriter> ClipboardWriter::create() {
    if (DisplayServer::isWayland()) {
        const QString wlCopy = ExecutableSearch::find(QStringLiteral("wl-copy"));
        if (!wlCopy.isEmpty()) {
            return std::make_unique<WlCopyClipboardWriter>(wlCopy);
        }
    }
    return std::make_unique<QtClipboardWriter>();
}

}  // namespace tavelo::platform
