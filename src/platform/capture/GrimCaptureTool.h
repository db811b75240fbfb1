#pragma once

#include <QString>

#include "platform/capture/ScreenCaptureTool.h"

namespace tavelo::platform {

// grim for wlroots compositors; slurp lets the user drag the area, whose geometry is then
// handed to grim.
class GrimCaptureTool : public ScreenCaptureTool {
public:
    // `slurp` may be empty: then only whole-screen captures write a file.
    GrimCaptureTool(QString grim, QString slurp);

    void capture(Region region, const QString& outputPath) override;
    QString name() const override { return QStringLiteral("grim"); }

private:
    QString grim_;
    QString slurp_;
};

}  // namespace tavelo::platform
