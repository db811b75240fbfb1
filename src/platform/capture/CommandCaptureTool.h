#pragma once

#include <functional>

#include <QStringList>

#include "platform/capture/ScreenCaptureTool.h"

namespace tavelo::platform {

// A capture tool that is one command writing one file: maim, scrot, spectacle,
// gnome-screenshot, ImageMagick's import.
class CommandCaptureTool : public ScreenCaptureTool {
public:
    // The arguments for one capture; built at capture time, since the screens may change.
    using ArgumentBuilder = std::function<QStringList(Region region, const QString& outputPath)>;

    CommandCaptureTool(QString name, QString program, ArgumentBuilder arguments);

    void capture(Region region, const QString& outputPath) override;
    QString name() const override { return name_; }
    QString program() const { return program_; }

private:
    QString name_;
    QString program_;
    ArgumentBuilder arguments_;
};

}  // namespace tavelo::platform
