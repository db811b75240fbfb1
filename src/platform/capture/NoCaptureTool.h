#pragma once

#include "platform/capture/ScreenCaptureTool.h"

namespace tavelo::platform {

// Stands where no capture tool is installed: every capture writes nothing, so nothing opens.
class NoCaptureTool : public ScreenCaptureTool {
public:
    void capture(Region, const QString&) override {}
    QString name() const override { return QStringLiteral("none"); }
};

}  // namespace tavelo::platform
