#include "styling/presets/UserPresets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/StyleModel.h"
#include "styling/presets/CanvasLook.h"
#include "styling/presets/GradientPresets.h"
#include "styling/presets/Palette.h"
#include "support/LogCapture.h"

using namespace tavelo::styling;
using tavelo::platform::SettingsStore;
using tavelo::styling::Color;
using tavelo::styling::StyleModel;
using tavelo::styling::SystemColor;
using tavelo::styling::systemColor;

namespace {

const QString linearKey = tavelo::platform::settings::userLinearPresets;
const QString meshKey = tavelo::platform::settings::userMeshPresets;

QImage screenshot() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    return image;
}

class UserPresetsTest : public ::testing::Test {
protected:
    QString ini() const { return dir.filePath("Tavelo.conf"); }
    std::unique_ptr<SettingsStore> store() const { return std::make_unique<SettingsStore>(ini()); }
    // A store of the file's own for each editor, as each editor window had.
    SettingsStore& editorStore() { return *editorStores_.emplace_back(store()); }
    QByteArray stored(const QString& key) const { return store()->data(key).value_or("<absent>"); }

    QTemporaryDir dir;
    StyleModel model{screenshot()};

private:
    std::vector<std::unique_ptr<SettingsStore>> editorStores_;
};

TEST_F(UserPresetsTest, firstRunHasEmptyListsAndStoresNothing) {
    UserPresets presets(editorStore());
    presets.loadUserLinearPresets();
    presets.loadUserMeshPresets();
    EXPECT_TRUE(presets.userLinearPresets().empty());
    EXPECT_TRUE(presets.userMeshPresets().empty());
    EXPECT_FALSE(store()->contains(linearKey));
}

TEST_F(UserPresetsTest, savedPresetsComeBackInANewEditorWithSixOrEightDigitColours) {
    {
        UserPresets presets(editorStore());
        model.setStartColor(Color::fromRgb8(0x12, 0x34, 0x56));
        model.setEndColor(Color::fromRgb8(0xFF, 0xFF, 0xFF, 0.5));  // stores alpha first
        model.setAccentColor(systemColor(SystemColor::teal));
        presets.addUserLinearPreset(model);
        applyBuiltInMeshPreset(model, meshGradientPresets()[0]);  // holds blue at 0.7
        presets.addUserMeshPreset(model);
    }
    EXPECT_EQ(stored(linearKey),
              R"([{"accent":"#30B0C7","canvas":{"align":"center","noise":0,"offset":[0,0]},)"
              R"("end":"#7FFFFFFF","name":"Custom 1","start":"#123456"}])");
    EXPECT_TRUE(stored(meshKey).contains(R"("#B2007AFF")"));

    UserPresets reopened(editorStore());
    reopened.loadUserLinearPresets();
    reopened.loadUserMeshPresets();
    ASSERT_EQ(reopened.userLinearPresets().size(), 1u);
    const LinearPreset& linear = reopened.userLinearPresets()[0];
    EXPECT_EQ(linear.name, "Custom 1");
    EXPECT_EQ(linear.start, Color::fromRgb8(0x12, 0x34, 0x56));
    EXPECT_NEAR(linear.end.alpha, 127 / 255.0, 1e-9);
    ASSERT_EQ(reopened.userMeshPresets().size(), 1u);
    EXPECT_EQ(reopened.userMeshPresets()[0].name, "Custom Mesh 1");
    EXPECT_EQ(reopened.userMeshPresets()[0].colors.size(), 9u);
}

TEST_F(UserPresetsTest, undecodableStoredDataLeavesTheListAsItIs) {
    UserPresets presets(editorStore());
    presets.addUserLinearPreset(model);
    presets.addUserMeshPreset(model);
    const auto linearBefore = presets.userLinearPresets();
    const auto meshBefore = presets.userMeshPresets();

    const struct {
        const char* name;
        std::optional<QByteArray> data;
    } cases[] = {
        {"absent key", std::nullopt},
        {"empty data", QByteArray()},
        {"broken JSON", QByteArray(R"([{"name":"A",)")},
        {"missing key", QByteArray(R"([{"name":"A","start":"#000000","end":"#000000"}])")},
        {"wrong type", QByteArray(R"([{"name":"A","colors":"#000000","accent":"#000000"}])")},
    };
    for (const auto& c : cases) {
        for (const QString& key : {linearKey, meshKey}) {
            if (c.data) {
                store()->setData(key, *c.data);
            } else {
                store()->remove(key);
            }
        }
        presets.loadUserLinearPresets();
        presets.loadUserMeshPresets();
        EXPECT_EQ(presets.userLinearPresets(), linearBefore) << c.name;
        EXPECT_EQ(presets.userMeshPresets(), meshBefore) << c.name;
    }
}

TEST_F(UserPresetsTest, anUnreadableStoredListIsKeptAsideBeforeASaveReplacesIt) {
    const QByteArray broken = R"([{"name":"Mine","start":"#000000",)";
    const QByteArray readable =
        R"([{"accent":"#000000","end":"#FFFFFF","name":"Old","start":"#000000"}])";
    for (const QByteArray& data : {broken, readable}) {
        store()->setData(linearKey, data);
        tavelo::test::LogCapture log;
        UserPresets presets(editorStore());
        presets.loadUserLinearPresets();
        presets.addUserLinearPreset(model);

        std::optional<QString> aside;
        for (const QString& key : QSettings(ini(), QSettings::IniFormat).allKeys()) {
            if (key.startsWith(linearKey + "Unreadable")) {
                aside = key;
            }
        }
        if (data == broken) {
            ASSERT_TRUE(aside.has_value());
            EXPECT_EQ(stored(*aside), broken);
            EXPECT_EQ(
                log.lines(),
                QStringList(
                    {"⚠️ The stored userLinearPresets cannot be read; left as stored",
                     "⚠️ The stored userLinearPresets cannot be read; kept as " + *aside}));
            EXPECT_EQ(presets.userLinearPresets().size(), 1u);
            QSettings(ini(), QSettings::IniFormat).remove(*aside);
        } else {
            // A list that reads is simply extended.
            EXPECT_FALSE(aside.has_value());
            EXPECT_TRUE(log.lines().isEmpty());
            EXPECT_EQ(presets.userLinearPresets().size(), 2u);
        }
    }
}

TEST_F(UserPresetsTest, deletingActsOnThePositionAndTheLastDeletionStoresAnEmptyArray) {
    UserPresets presets(editorStore());
    for (int i = 0; i < 2; ++i) {
        presets.addUserLinearPreset(model);
    }
    presets.deleteUserLinearPreset(0);
    presets.addUserLinearPreset(model);  // numbered from the length: a second "Custom 2"
    ASSERT_EQ(presets.userLinearPresets().size(), 2u);
    EXPECT_EQ(presets.userLinearPresets()[0].name, "Custom 2");
    EXPECT_EQ(presets.userLinearPresets()[1].name, "Custom 2");

    presets.deleteUserLinearPreset(5);  // no such position: nothing happens
    EXPECT_EQ(presets.userLinearPresets().size(), 2u);
    presets.deleteUserLinearPreset(1);
    presets.deleteUserLinearPreset(0);
    EXPECT_EQ(stored(linearKey), "[]");

    presets.addUserMeshPreset(model);
    presets.deleteUserMeshPreset(0);
    EXPECT_EQ(stored(meshKey), "[]");
}

TEST_F(UserPresetsTest, aPresetByNameIsLookedUpAmongBuiltInsFirstThenTheUsersInOrder) {
    const Color red = systemColor(SystemColor::red);
    const Color pink = systemColor(SystemColor::pink);
    store()->setData(linearKey,
                     R"([{"name":"Ocean","start":"#FF0000","end":"#FF0000","accent":"#FF0000"},)"
                     R"({"name":"Mine","start":"#FF3B30","end":"#FF2D55","accent":"#FF2D55"},)"
                     R"({"name":"Mine","start":"#000000","end":"#000000","accent":"#000000"}])");
    store()->setData(meshKey,
                     R"([{"name":"Mesh","colors":["#FF3B30","#FF3B30","#FF3B30","#FF3B30",)"
                     R"("#FF3B30","#FF3B30","#FF3B30","#FF3B30","#FF3B30"],"accent":"#FF2D55"}])");

    const struct {
        const char* name;
        bool found;
        Color start;
        bool mesh;
    } cases[] = {
        {"Ocean", true, systemColor(SystemColor::blue), false},  // the built-in wins
        {"Mine", true, red, false},                              // the first of two
        {"Mesh", true, systemColor(SystemColor::blue), true},
        {"Nobody", false, systemColor(SystemColor::blue), false},
    };
    for (const auto& c : cases) {
        StyleModel m(screenshot());
        const SettingsStore settings(ini());
        EXPECT_EQ(UserPresets::hasPresetNamed(c.name, settings), c.found) << c.name;
        EXPECT_EQ(UserPresets::applyPresetNamed(m, c.name, settings), c.found) << c.name;
        EXPECT_EQ(m.startColor(), c.start) << c.name;
        EXPECT_EQ(m.useMeshGradient(), c.mesh) << c.name;
        if (c.mesh) {
            EXPECT_EQ(m.meshGradientColors(), std::vector<Color>(9, red));
            EXPECT_EQ(m.accentColor(), pink);  // a user's mesh brings its accent
        }
    }
}

}  // namespace

// A preset saved now brings back the canvas it was saved with; one stored before presets kept
// the canvas, or with a damaged canvas part, applies its colours and leaves the canvas alone.
TEST_F(UserPresetsTest, presetsKeepTheCanvasAndOlderOnesLeaveItAsItIs) {
    model.setNoise(0.3);
    model.setCanvasAspect(QSizeF(16, 9));
    model.setAlignment(CanvasAlignment::top);
    model.setPlacementOffset(QPointF(10, -5));
    model.setOutputSize(QSize(1200, 675));
    {
        UserPresets presets(editorStore());
        presets.addUserLinearPreset(model);
        presets.addUserMeshPreset(model);
    }
    const QByteArray mine = stored(linearKey);
    store()->setData(
        linearKey, mine.chopped(1) +
                       R"(,{"name":"Old","start":"#FF3B30","end":"#FF2D55","accent":"#FF2D55"},)"
                       R"({"name":"Damaged","start":"#000000","end":"#000000","accent":"#000000",)"
                       R"("canvas":{"noise":7,"align":"top","offset":[0,0]}}])");
    const CanvasLook saved = CanvasLook::of(model);
    const CanvasLook untouched{0.5, QSizeF(1, 1), CanvasAlignment::left, QPointF(3, 4), QSize()};
    const struct {
        const char* name;
        CanvasLook expected;
    } cases[] = {
        {"Custom 1", saved}, {"Custom Mesh 1", saved}, {"Old", untouched}, {"Damaged", untouched}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StyleModel m(screenshot());
        untouched.applyTo(m);
        ASSERT_TRUE(UserPresets::applyPresetNamed(m, c.name, SettingsStore(ini())));
        EXPECT_EQ(CanvasLook::of(m), c.expected);
    }
    // The damaged canvas cost only itself: the colours came through.
    StyleModel m(screenshot());
    UserPresets::applyPresetNamed(m, "Damaged", SettingsStore(ini()));
    EXPECT_EQ(m.startColor(), Color::fromRgb8(0, 0, 0));
}
