/*
 * Covers how gradient presets are applied to a model, when a preset counts as selected and how
 * user presets are named. Applying copies a preset's colours into the model, and isSelected later
 * compares the model's current values with a preset, so editing a colour by hand can change the
 * mark. Built-in and user presets follow different rules in both steps.
 */
#include "styling/presets/GradientPresets.h"

#include <gtest/gtest.h>

#include "styling/model/StyleModel.h"
#include "styling/presets/Palette.h"

using namespace tavelo::styling;
using tavelo::styling::Color;
using tavelo::styling::StyleModel;
using tavelo::styling::SystemColor;
using tavelo::styling::systemColor;

namespace {

QImage screenshot() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    return image;
}

// Returns a reference into the list, which relies on the list outliving the call. The tests expect
// the first entry to run from blue to teal with a teal accent.
const LinearPreset& ocean() {
    return gradientPresets()[0];
}
const MeshPreset& flowerField() {
    return meshGradientPresets()[0];
}

TEST(GradientPresets, applyingSetsTheModelAsAClickDoes) {
    StyleModel m(screenshot());
    applyLinearPreset(m, ocean());
    EXPECT_EQ(m.startColor(), systemColor(SystemColor::blue));
    EXPECT_EQ(m.endColor(), systemColor(SystemColor::teal));
    EXPECT_EQ(m.accentColor(), systemColor(SystemColor::teal));
    EXPECT_FALSE(m.useMeshGradient());

    applyBuiltInMeshPreset(m, flowerField());  // a built-in mesh keeps the tint
    EXPECT_EQ(m.meshGradientColors(), flowerField().colors);
    EXPECT_TRUE(m.useMeshGradient());
    EXPECT_EQ(m.accentColor(), systemColor(SystemColor::teal));

    // The pink accent differs from the teal left by the first preset, so the check can tell a
    // replaced accent from a kept one.
    const MeshPreset mine{"Custom Mesh 1", std::vector<Color>(9, Color{1, 0, 0, 1}),
                          systemColor(SystemColor::pink), std::nullopt};
    applyUserMeshPreset(m, mine);  // a user's mesh takes its accent
    EXPECT_EQ(m.accentColor(), systemColor(SystemColor::pink));
}

TEST(GradientPresets, selectionFollowsItsRules) {
    StyleModel m(screenshot());
    applyLinearPreset(m, ocean());
    // Copies the colours of a model that has just had Ocean applied, as saving it would. This
    // model serves only to build the copy; the cases below use their own.
    const LinearPreset savedOcean{userLinearPresetName(0), m.startColor(), m.endColor(),
                                  m.accentColor(), std::nullopt};
    // Shares its end colour and accent with Ocean and differs in the start alone, so setting the
    // start to red marks this preset and unmarks the saved copy.
    const LinearPreset otherColours{"Custom 2", systemColor(SystemColor::red),
                                    systemColor(SystemColor::teal), ocean().accent, std::nullopt};
    // Holds the first eight of the nine flower colours. It must stay unmarked even when the flower
    // mesh is applied and those eight agree.
    const MeshPreset shortMesh{"Short",
                               {flowerField().colors.begin(), flowerField().colors.begin() + 8},
                               flowerField().accent,
                               std::nullopt};

    struct Case {
        const char* name;
        std::function<void(StyleModel&)> change;
        bool ocean, savedOcean, otherColours, flower, shortMesh;
    } const cases[] = {
        {"right after applying Ocean and saving it", [](StyleModel&) {}, true, true, false, false,
         false},
        {"built-in stays marked by its accent alone",
         [](StyleModel& m) { m.setStartColor(systemColor(SystemColor::red)); }, true, false, true,
         false, false},
        {"a mesh unmarks every linear preset",
         [](StyleModel& m) { applyBuiltInMeshPreset(m, flowerField()); }, false, false, false, true,
         false},
        {"mesh colours must match all nine",
         [](StyleModel& m) {
             applyBuiltInMeshPreset(m, flowerField());
             auto colors = m.meshGradientColors();
             // Changes the last colour only, so a comparison that stopped after eight would
             // wrongly keep the mark.
             colors[8] = systemColor(SystemColor::black);
             m.setMeshGradientColors(colors);
         },
         false, false, false, false, false},
        {"back to linear unmarks the mesh and marks the built-in again",
         [](StyleModel& m) {
             applyBuiltInMeshPreset(m, flowerField());
             // The linear colours are still in the model while the mesh is on, so switching it off
             // brings back both marks without applying Ocean again.
             m.setUseMeshGradient(false);
         },
         true, true, false, false, false},
        {"an edited end colour unmarks only the user's copy",
         [](StyleModel& m) { m.setEndColor(systemColor(SystemColor::teal).withAlpha(0.5)); }, true,
         false, false, false, false},
    };
    for (const auto& c : cases) {
        // A fresh model with Ocean applied is the start of each case, so no change carries over to
        // the next one.
        StyleModel model(screenshot());
        applyLinearPreset(model, ocean());
        c.change(model);
        EXPECT_EQ(isSelected(model, ocean(), PresetOrigin::builtIn), c.ocean) << c.name;
        EXPECT_EQ(isSelected(model, savedOcean, PresetOrigin::user), c.savedOcean) << c.name;
        EXPECT_EQ(isSelected(model, otherColours, PresetOrigin::user), c.otherColours) << c.name;
        EXPECT_EQ(isSelected(model, flowerField()), c.flower) << c.name;
        EXPECT_EQ(isSelected(model, shortMesh), c.shortMesh) << c.name;
    }
}

TEST(GradientPresets, userPresetsAreNumberedFromTheListLength) {
    // The number is the list length plus one: 0 gives Custom 1 and 11 gives Custom 12. Names can
    // therefore repeat after a deletion and do not identify a preset.
    const struct {
        std::size_t before;
        const char* linear;
        const char* mesh;
    } cases[] = {{0, "Custom 1", "Custom Mesh 1"},
                 {1, "Custom 2", "Custom Mesh 2"},  // also after deleting one of two
                 {11, "Custom 12", "Custom Mesh 12"}};
    for (const auto& c : cases) {
        EXPECT_EQ(userLinearPresetName(c.before), c.linear);
        EXPECT_EQ(userMeshPresetName(c.before), c.mesh);
    }
}

}  // namespace
