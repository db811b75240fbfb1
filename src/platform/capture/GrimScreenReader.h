#pragma once

#include <QString>

#include "platform/capture/ScreenReader.h"

namespace tavelo::platform {

// grim on wlroots compositors, asked for uncompressed PPM on its standard output: no PNG to
// compress and decode again, no file.
class GrimScreenReader : public ScreenReader {
public:
    explicit GrimScreenReader(QString grim);

    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    QString name() const override { return QStringLiteral("grim"); }

    // One output by its name, or every output as one picture when `output` is empty.
    QImage readOutput(const QString& output);

private:
    QString grim_;
    // A compositor without the screencopy protocol (GNOME, KDE) refuses every time; after the
    // first refusal the reader stops asking, and the capture tool does the work.
    bool refused_ = false;
};

}  // namespace tavelo::platform
