#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include "styling/annotations/Annotation.h"
#include "styling/model/BackgroundFill.h"
#include "styling/model/CanvasAlignment.h"
#include "styling/presets/Color.h"
#include "styling/presets/Palette.h"

namespace tavelo::styling {

class PictureLayout;

// Everything the renderer reads, captured from a style model at the start of one rendering.
// Lengths are in points; one point is one pixel of the screenshot. The initial values are the
// style of a new screenshot, except the margins, which a new style model sets from the
// screenshot's size.
struct StyleSettings {
    QImage screenshot;  // Format_ARGB32_Premultiplied or Format_RGB32
    double padding = 0;
    double verticalPadding = 0;
    double insetWidth = 24;
    double cornerRadius = 12;
    bool useBlurredBackground = false;
    double blurRadius = 15;
    bool useMeshGradient = false;
    std::vector<Color> meshGradientColors{
        systemColor(SystemColor::red),    systemColor(SystemColor::purple),
        systemColor(SystemColor::indigo), systemColor(SystemColor::orange),
        systemColor(SystemColor::white),  systemColor(SystemColor::blue),
        systemColor(SystemColor::yellow), systemColor(SystemColor::green),
        systemColor(SystemColor::mint),
    };
    Color startColor = systemColor(SystemColor::blue);
    Color endColor = systemColor(SystemColor::purple);
    double gradientAngle = 90;
    BackgroundFill backgroundFill = BackgroundFill::gradient;
    // The solid background, and the bars beside a picture that is fitted rather than cropped.
    Color backgroundColor = systemColor(SystemColor::white);
    // The picture of BackgroundFill::image: scaled to cover the canvas (cropped to its shape) or
    // to fit inside it, and blurred by backgroundImageBlur (standard deviation in points; 0 keeps
    // it sharp).
    QImage backgroundImage;
    bool backgroundImageFit = false;
    double backgroundImageBlur = 0;
    // Where renders of one model keep the picture's layout between them; none lays it out anew
    // each time.
    std::shared_ptr<PictureLayout> pictureLayout;
    // Grain over the background, 0…1: at 1 each pixel's colour moves by up to 32 levels.
    double noise = 0;
    // The canvas's shape, width to height; empty for Auto (the margins alone decide). The canvas
    // grows around the margins to it and never crops the screenshot.
    QSizeF canvasAspect;
    // Where the screenshot sits in the room the shape adds, and an offset from there in points
    // (y down) that may carry it past an edge of the canvas.
    CanvasAlignment alignment = CanvasAlignment::center;
    QPointF placementOffset;
    // A fixed size in pixels for the finished image, reached by scaling the whole composition
    // once; empty keeps the canvas's own size. The canvas then takes this size's shape in place
    // of canvasAspect, so the scaling never stretches.
    QSize outputSize;
    bool useInset = false;
    Color insetColor = systemColor(SystemColor::white);
    double shadowBlur = 15;
    QSizeF shadowOffset{0, -5};  // y up: a negative height puts the shadow below
    bool showWatermark = false;
    // The size of this rendering against the full-size one it stands for (a preview renders a
    // scaled-down screenshot with every length scaled by this); 1 for exports. Sizes that have a
    // floor at full size, like the watermark's, scale with it instead of hitting the floor.
    double renderScale = 1;
    // Boxes over the screenshot's sensitive lines, in its own pixels (top-left origin), filled
    // into the screenshot before anything reads it, so the blurred background never shows what
    // they cover and the card's corners clip them as they clip the text.
    std::vector<QRect> redactionBoxes;
    Color redactionColor = systemColor(SystemColor::black);
    // The marks drawn over the screenshot, in the full-size screenshot's pixels, drawn into it
    // after the redaction boxes and before anything reads it, like them.
    std::vector<Annotation> annotations;
    // The full-size screenshot when `screenshot` is a scaled copy (a preview); it sets the scale
    // of the annotations and is what their pixelated regions read. Null: `screenshot` is full
    // size.
    QImage annotationSource;
};

}  // namespace tavelo::styling
