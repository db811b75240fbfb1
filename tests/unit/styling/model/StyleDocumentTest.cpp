/*
 * Writes a StyleModel to a JSON document, reads such documents into fresh models and compares the
 * two. The helpers build a model with nearly every setting changed and a list holding each
 * annotation kind, and the tests then send the result through text, add unknown fields to it or
 * damage it. Reading reports failure through an optional error, and a refused document must leave
 * the model untouched. Writing can also take an earlier document, whose unknown fields are carried
 * over into the new one.
 */
#include "styling/model/StyleDocument.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "styling/annotations/AnnotationCodec.h"
#include "styling/model/StyleCodec.h"
#include "styling/model/StyleModel.h"
#include "support/TestImages.h"

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::Color;
using tavelo::styling::StyleDocument;
using tavelo::styling::StyleModel;
using Kind = Annotation::Kind;

// One of every kind, with the fields it uses set to values no default has, and colours no hex
// string holds exactly.
std::vector<Annotation> everyKind() {
    std::vector<Annotation> items;
    // The loop ends at redact, so a kind placed after it in the enum would not be covered until
    // this bound moves. The order also decides which annotation is first and last in the list,
    // which the tests below rely on.
    for (int k = 0; k <= int(Kind::redact); ++k) {
        Annotation a;
        a.kind = Kind(k);
        // As an 8-bit channel 0.123456789 would be 31.48 of 255, so storing colours in bytes would
        // round it and fail the exact comparison.
        a.color = Color{0.1 * k / 3, 0.123456789, 0.9, 0.77};
        switch (a.kind) {
            case Kind::pen:
            case Kind::highlighter:
                a.points = {{1.5, 2.5}, {3, 4}, {5.0625, 6}};
                a.width = 3.5 + k;
                break;
            case Kind::text:
                a.start = {10.25, 20.5};
                // Guillemets and a line break make the text pass through both UTF-8 encoding and
                // JSON escaping.
                a.text = QStringLiteral("Hallo «%1»\nzweite Zeile").arg(k);
                a.fontSize = 31.5;
                a.bold = true;
                a.pill = true;
                break;
            case Kind::step:
                a.start = {10.25, 20.5};
                a.number = 12;
                a.width = 6;
                break;
            default:
                a.start = {10.25 + k, 20.5};
                a.end = {300.125, 200.75 - k};
                // Regions keep their default width, while other kinds get one that differs by
                // kind: k = 2 gives 5.5. Shifting start and end by k as well means that two
                // mixed-up annotations do not compare equal.
                a.width = a.isRegion() ? a.width : 3.5 + k;
                a.filled = a.kind == Kind::rectangle || a.kind == Kind::ellipse;
                a.cornerRadius = a.kind == Kind::rectangle ? 7.5 : 0;
        }
        items.push_back(a);
    }
    return items;
}

// Values are picked to show a loss: fractions that rounding would change, a negative offset and a
// box with a negative left edge. The corner radius of 0 is a real value and must not be taken for
// a missing one.
void styleEverything(StyleModel& m) {
    m.setStartColor(Color{0.11, 0.22, 0.33, 0.44});
    m.setEndColor(Color::fromRgb8(1, 2, 3));
    m.setGradientAngle(37.25);
    m.setPadding(71.4285714);
    m.setVerticalPadding(12);
    m.setCornerRadius(0);
    m.setShadowBlur(3.3);
    m.setShadowOffset({-4.5, 7});
    m.setAccentColor(Color{0, 1, 0, 1});
    m.setUseBlurredBackground(true);
    m.setBlurRadius(22);
    m.setInsetWidth(9);
    m.setInsetColor(Color{0.5, 0.5, 0.5, 0.5});
    m.setUseInset(true);
    m.setUseMeshGradient(true);
    std::vector<Color> mesh(9, Color{1, 0, 0, 1});
    // One colour out of nine differs, so a list read back in reverse would still match but one
    // shifted by a place would not.
    mesh[4] = Color{0.3, 0.3, 0.3, 0.3};
    m.setMeshGradientColors(mesh);
    m.setRedactionBoxes({QRect(1, 2, 30, 4), QRect(-3, 0, 10, 10)});
    m.setRedactionColor(Color{0.9, 0.1, 0.1, 1});
    m.setAnnotations(everyKind());
    QImage picture(9, 7, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    picture.setPixel(4, 3, qRgba(255, 0, 0, 255));
    m.setBackgroundImage(picture);
    m.setBackgroundImageFit(true);
    m.setBackgroundImageBlur(2.5);
    m.setBackgroundColor(Color{0.2, 0.4, 0.6, 1});
    m.setBackgroundFill(tavelo::styling::BackgroundFill::image);
    m.setNoise(0.35);
    m.setCanvasAspect(QSizeF(4, 5));
    m.setAlignment(tavelo::styling::CanvasAlignment::right);
    m.setPlacementOffset(QPointF(-12.5, 8));
    // 300 by 375 is 4:5, in agreement with the canvas aspect set above.
    m.setOutputSize(QSize(300, 375));
    m.setCrop(QRect(5, 6, 100, 60));
}

// Going through bytes makes each number be printed and parsed again, which handing over the object
// in memory would skip. The result is dereferenced at once, so pass only documents that parse
// accepts.
QJsonObject roundTrip(const QJsonObject& document) {
    QString error;
    return *StyleDocument::parse(QJsonDocument(document).toJson(), &error);
}

// Written, read back into a model of another screenshot and written again: the same document,
// and the same style and marks in the model.
TEST(StyleDocumentTest, ReadingWhatWasWrittenRestoresEveryValueExactly) {
    StyleModel original(tavelo::test::screenshotLike(120, 80));
    styleEverything(original);
    const QJsonObject written = StyleDocument::write(original);

    // The screenshot is made with the same size as the original's, since the rendered images are
    // compared at the end.
    StyleModel reopened(tavelo::test::screenshotLike(120, 80));
    ASSERT_EQ(StyleDocument::read(roundTrip(written), reopened), std::nullopt);
    const tavelo::styling::StyleSettings a = original.settings();
    const tavelo::styling::StyleSettings b = reopened.settings();
    EXPECT_EQ(a.startColor, b.startColor);
    EXPECT_EQ(a.endColor, b.endColor);
    EXPECT_EQ(a.gradientAngle, b.gradientAngle);
    EXPECT_EQ(a.padding, b.padding);
    EXPECT_EQ(a.shadowOffset, b.shadowOffset);
    EXPECT_EQ(a.useBlurredBackground, b.useBlurredBackground);
    EXPECT_EQ(a.meshGradientColors, b.meshGradientColors);
    EXPECT_EQ(a.insetColor, b.insetColor);
    EXPECT_EQ(a.redactionBoxes, b.redactionBoxes);
    EXPECT_EQ(original.accentColor(), reopened.accentColor());
    EXPECT_EQ(a.backgroundFill, b.backgroundFill);
    EXPECT_EQ(a.backgroundColor, b.backgroundColor);
    EXPECT_EQ(a.backgroundImage.convertToFormat(QImage::Format_ARGB32),
              b.backgroundImage.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(a.backgroundImageFit, b.backgroundImageFit);
    EXPECT_EQ(a.backgroundImageBlur, b.backgroundImageBlur);
    EXPECT_EQ(a.noise, b.noise);
    EXPECT_EQ(a.canvasAspect, b.canvasAspect);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.placementOffset, b.placementOffset);
    EXPECT_EQ(a.outputSize, b.outputSize);
    EXPECT_EQ(original.crop(), reopened.crop());
    // Stops the test on a length mismatch, so that the loop cannot index past the end of the
    // shorter list.
    ASSERT_EQ(a.annotations.size(), b.annotations.size());
    for (std::size_t i = 0; i < a.annotations.size(); ++i) {
        EXPECT_EQ(a.annotations[i], b.annotations[i]) << i;
    }
    // Comparing whole documents also covers written settings not listed above, such as the shadow
    // blur. A setting the writer left out would be absent from both documents, so the rendered
    // images are compared too.
    EXPECT_EQ(StyleDocument::write(reopened), written);
    EXPECT_EQ(original.styledImage(), reopened.styledImage());
}

// A document from a newer Tavelo that adds fields everywhere loses none of them on re-save.
TEST(StyleDocumentTest, FieldsOfANewerVersionSurviveASave) {
    StyleModel model(tavelo::test::screenshotLike(60, 40));
    model.setAnnotations(everyKind());
    QJsonObject document = StyleDocument::write(model);
    // Unknown fields go in at three levels: the document, its style and one annotation. The nested
    // objects are copies, so each has to be inserted back after the change.
    document.insert("background", QJsonObject{{"kind", "noise"}, {"amount", 0.3}});
    QJsonObject style = document.value("style").toObject();
    style.insert("frameStyle", "polaroid");
    document.insert("style", style);
    QJsonArray annotations = document.value("annotations").toArray();
    QJsonObject first = annotations[0].toObject();
    first.insert("shadow", QJsonObject{{"blur", 4}});
    annotations[0] = first;
    document.insert("annotations", annotations);

    StyleModel reopened(tavelo::test::screenshotLike(60, 40));
    ASSERT_EQ(StyleDocument::read(roundTrip(document), reopened), std::nullopt);
    reopened.setPadding(3);  // an edit in between
    // The kept document supplies the unknown fields, but the model's current values must win:
    // padding has to come out as 3, not as the value that was read.
    const QJsonObject resaved = StyleDocument::write(reopened, reopened.keptDocument);
    EXPECT_EQ(resaved.value("background"), document.value("background"));
    EXPECT_EQ(resaved.value("style").toObject().value("frameStyle"), QJsonValue("polaroid"));
    EXPECT_EQ(resaved.value("style").toObject().value("padding"), QJsonValue(3));
    EXPECT_EQ(resaved.value("annotations").toArray()[0].toObject().value("shadow"),
              first.value("shadow"));
}

// A damaged document is refused with a reason and leaves the model as it was: no half-applied
// style, no annotations.
TEST(StyleDocumentTest, ABadDocumentChangesNothing) {
    const auto base = [] {
        StyleModel m(tavelo::test::screenshotLike(60, 40));
        m.setAnnotations(everyKind());
        // An angle of 10 and a full annotation list both differ from a fresh model, so a style
        // applied before the error was found shows up in the checks below.
        m.setGradientAngle(10);
        return StyleDocument::write(m);
    };
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject d = base();
        d.insert(key, value);
        return d;
    };
    const auto withStyle = [&](const char* key, const QJsonValue& value) {
        QJsonObject d = base();
        QJsonObject style = d.value("style").toObject();
        style.insert(key, value);
        d.insert("style", style);
        return d;
    };
    // Damages the last annotation, so the ones before it are valid and a reader that added them
    // one by one would leave them in the model. That last one is a redact mark, so a bad size or
    // number has to be refused even on a kind for which everyKind() sets neither.
    const auto withAnnotation = [&](const char* key, const QJsonValue& value) {
        QJsonObject d = base();
        QJsonArray items = d.value("annotations").toArray();
        QJsonObject last = items.at(items.size() - 1).toObject();
        last.insert(key, value);
        items.replace(items.size() - 1, last);
        d.insert("annotations", items);
        return d;
    };
    // Each case changes one value in a valid document. A default QJsonValue is null, so "no
    // version" keeps the key with a null value. Version 2 is refused outright, unlike the extra
    // fields under the current version in the test above.
    const struct {
        const char* name;
        QJsonObject document;
    } cases[] = {
        {"another format", with("format", "something-else")},
        {"a newer version", with("version", 2)},
        {"no version", with("version", QJsonValue())},
        {"style not an object", with("style", 4)},
        {"a number that is text", withStyle("padding", "12")},
        {"a colour that is no colour", withStyle("endColor", "#12345")},
        {"a colour component above 1", withStyle("endColor", QJsonArray{1, 1, 2, 1})},
        {"a boolean that is a number", withStyle("useInset", 1)},
        {"a fractional redaction box",
         withStyle("redactionBoxes", QJsonArray{QJsonArray{1, 2, 3.5, 4}})},
        {"annotations not a list", with("annotations", QJsonObject{})},
        {"an unknown kind", withAnnotation("kind", "sparkle")},
        {"a point of three numbers", withAnnotation("start", QJsonArray{1, 2, 3})},
        {"a negative width", withAnnotation("width", -2)},
        // Qt's one-device-pixel pen: thinner in an export than in the preview.
        {"a width of zero", withAnnotation("width", 0)},
        {"a text size beyond the editor's", withAnnotation("size", 301)},
        {"a step number with a fraction", withAnnotation("number", 1.5)},
    };
    for (const auto& c : cases) {
        StyleModel model(tavelo::test::screenshotLike(60, 40));
        const double padding = model.padding();
        const auto error = StyleDocument::read(c.document, model);
        EXPECT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(model.padding(), padding) << c.name;
        // 90 is the fresh model's angle; 10 here would mean the document's style got through.
        EXPECT_EQ(model.gradientAngle(), 90) << c.name;
        EXPECT_TRUE(model.annotations().empty()) << c.name;
    }
}

// Hand-written documents (for `tavelo style --document`) may give only what they change, and
// colours as strings.
TEST(StyleDocumentTest, KeysLeftOutKeepTheModelsValues) {
    StyleModel model(tavelo::test::screenshotLike(140, 70));
    const double padding = model.padding();
    QString error;
    const auto document = StyleDocument::parse(
        R"({"format": "tavelo", "version": 1, "style": {"endColor": "#FF8800"},
            "annotations": [{"kind": "arrow", "start": [1, 2], "end": [50, 60]}]})",
        &error);
    ASSERT_TRUE(document) << qPrintable(error);
    ASSERT_EQ(StyleDocument::read(*document, model), std::nullopt);
    // The style object is present but has no padding, so being given a style must not reset the
    // settings it leaves out.
    EXPECT_EQ(model.padding(), padding);
    EXPECT_EQ(model.endColor(), Color::fromRgb8(255, 0x88, 0));
    ASSERT_EQ(model.annotations().size(), 1u);
    EXPECT_EQ(model.annotations()[0].end, QPointF(50, 60));
}

}  // namespace
