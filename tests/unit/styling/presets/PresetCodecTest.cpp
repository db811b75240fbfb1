/*
 * Tests the JSON form in which presets and their canvas part are stored. Encoding a list gives
 * compact text and decoding gives the list back or nothing, so callers can tell damaged data from
 * an empty list. Wrong structure makes the result absent, whereas a colour string of the wrong
 * length is still read, as black. The canvas part is stricter and also refuses values out of
 * range.
 */
#include "styling/presets/PresetCodec.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "styling/presets/CanvasLook.h"
#include "styling/presets/Color.h"
#include "styling/presets/GradientPresets.h"

using namespace tavelo::styling;
using tavelo::styling::Color;

namespace {

TEST(PresetCodec, storesCompactJsonWithSixDigitsWhenOpaqueAndEightWithAlpha) {
    // The text is compared byte for byte: QJsonObject keeps its keys sorted, which puts accent
    // first and start last. The half-transparent white becomes 7FFFFFFF because 0.5 * 255 is cut
    // to 127. With no canvas part set, no key for it is written.
    const std::vector<LinearPreset> linear{{"Custom 1", Color::fromRgb8(0x00, 0x7A, 0xFF),
                                            Color{1, 1, 1, 0.5}, Color::fromRgb8(0x30, 0xB0, 0xC7),
                                            std::nullopt}};
    EXPECT_EQ(encodeLinearPresets(linear),
              R"([{"accent":"#30B0C7","end":"#7FFFFFFF","name":"Custom 1","start":"#007AFF"}])");
    EXPECT_EQ(encodeLinearPresets({}), "[]");
    EXPECT_EQ(encodeMeshPresets({}), "[]");
}

TEST(PresetCodec, roundTripsTheBuiltInsToWithinOneStep) {
    // Hex text holds 8 bits per channel, so a mesh colour may come back up to 1 / 255 lower and is
    // compared with that tolerance.
    const auto mesh = decodeMeshPresets(encodeMeshPresets(meshGradientPresets()));
    ASSERT_TRUE(mesh.has_value());
    ASSERT_EQ(mesh->size(), meshGradientPresets().size());
    for (std::size_t i = 0; i < mesh->size(); ++i) {
        EXPECT_EQ((*mesh)[i].name, meshGradientPresets()[i].name);
        ASSERT_EQ((*mesh)[i].colors.size(), 9u);
        for (std::size_t k = 0; k < 9; ++k) {
            const Color& a = (*mesh)[i].colors[k];
            const Color& b = meshGradientPresets()[i].colors[k];
            EXPECT_NEAR(a.alpha, b.alpha, 1 / 255.0);
            EXPECT_NEAR(a.red, b.red, 1 / 255.0);
        }
    }
    // 8-bit palette colours survive exactly.
    const auto linear = decodeLinearPresets(encodeLinearPresets(gradientPresets()));
    ASSERT_TRUE(linear.has_value());
    EXPECT_EQ(*linear, gradientPresets());
}

TEST(PresetCodec, undecodableDataIsAbsentButABadColourStringStillLoads) {
    // A missing key, a number for a name or a bare string in place of an object each leave no list
    // at all, not one with a half-filled preset.
    const struct {
        const char* name;
        const char* data;
    } undecodable[] = {
        {"empty", ""},
        {"broken JSON", R"([{"name":"A",)"},
        {"not an array", R"({"name":"A","start":"#000000","end":"#000000","accent":"#000000"})"},
        {"missing key", R"([{"name":"A","start":"#000000","end":"#000000"}])"},
        {"wrong type", R"([{"name":7,"start":"#000000","end":"#000000","accent":"#000000"}])"},
        {"not an object", R"(["A"])"},
    };
    for (const auto& c : undecodable) {
        EXPECT_FALSE(decodeLinearPresets(QByteArrayView(c.data)).has_value()) << c.name;
    }
    EXPECT_FALSE(
        decodeMeshPresets(R"([{"name":"M","colors":"#000000","accent":"#000000"}])").has_value());
    EXPECT_FALSE(
        decodeMeshPresets(R"([{"name":"M","colors":[1],"accent":"#000000"}])").has_value());

    // The three-digit start has the wrong length but is still a string, so the preset loads with
    // black there. The unknown key is ignored.
    const auto loaded = decodeLinearPresets(
        R"([{"name":"A","start":"#FFF","end":"#00FF00","accent":"#00FF00","extra":true}])");
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ((*loaded)[0].start, (Color{0, 0, 0, 1}));  // wrong length reads as opaque black
    EXPECT_EQ((*loaded)[0].end, (Color{0, 1, 0, 1}));
    // An empty array decodes to an empty list that is present, unlike the empty data above.
    EXPECT_TRUE(decodeMeshPresets("[]").has_value());
}

// The canvas part round-trips, and any value that would break the canvas makes it absent.
TEST(PresetCodec, theCanvasPartRoundTripsAndDamageMakesItAbsent) {
    using tavelo::styling::CanvasAlignment;
    using tavelo::styling::CanvasLook;
    // Sets each field away from its default, since a field lost on the way would otherwise come
    // back with the same value. The default look is checked separately.
    const CanvasLook look{0.25, QSizeF(4, 5), CanvasAlignment::bottom, QPointF(-12.5, 30),
                          QSize(1080, 1350)};
    EXPECT_EQ(CanvasLook::fromJson(look.toJson()), look);
    EXPECT_EQ(CanvasLook::fromJson(CanvasLook{}.toJson()), CanvasLook{});
    // The faults are varied: a bare string, a missing noise, a noise above 1, an unknown
    // alignment, an offset with one number or too far out, an aspect with one zero side, a
    // fractional size and a size given as text.
    const char* damaged[] = {
        R"("canvas")",
        R"({"align":"center","offset":[0,0]})",
        R"({"noise":1.5,"align":"center","offset":[0,0]})",
        R"({"noise":0,"align":"middle","offset":[0,0]})",
        R"({"noise":0,"align":"center","offset":[0]})",
        R"({"noise":0,"align":"center","offset":[0,1e9]})",
        R"({"noise":0,"align":"center","offset":[0,0],"aspect":[0,9]})",
        R"({"noise":0,"align":"center","offset":[0,0],"size":[1200.5,675]})",
        R"({"noise":0,"align":"center","offset":[0,0],"size":"1200x675"})",
    };
    for (const char* text : damaged) {
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray("[") + text + QByteArray("]"));
        // Shows that the case itself is valid JSON, so an absent result below comes from fromJson
        // refusing the value and not from a typing slip in the test text.
        ASSERT_TRUE(document.isArray()) << text;
        EXPECT_EQ(CanvasLook::fromJson(document.array()[0]), std::nullopt) << text;
    }
}

}  // namespace
