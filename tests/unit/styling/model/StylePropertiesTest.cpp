/*
 * Checks the table of style properties against what depends on it: the property enum, JSON
 * documents and command-line options. A stored row has a document key with encode and decode, and
 * may have an option with its own parser. StyleCodec reads and writes a model by those keys, while
 * an option's parser turns text into the same JSON value a document would hold.
 */
#include "styling/model/StyleProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include "styling/model/StyleCodec.h"
#include "support/TestImages.h"

using tavelo::styling::StyleCodec;
using tavelo::styling::StyleModel;
using tavelo::styling::StyleProperties;
using tavelo::styling::StyleProperty;

namespace {

// Wraps the text in brackets so that a bare value such as 12.5 parses as a one-element array, then
// takes that element out. Text that does not parse leaves an empty array, and at(0) then yields an
// undefined value, not a crash.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// A property the table lacks would be missing from documents, undo and the command line alike.
TEST(StyleProperties, everyPropertyHasExactlyOneRow) {
    // The enum is walked through Qt's meta-object data, so a property added to it is checked here
    // without editing the test. A missing row counts 0 and a doubled one 2; both fail.
    const QMetaEnum properties = QMetaEnum::fromType<StyleModel::Property>();
    for (int i = 0; i < properties.keyCount(); ++i) {
        const auto property = StyleModel::Property(properties.value(i));
        int rows = 0;
        for (const StyleProperty& row : StyleProperties::all()) {
            rows += row.property == property ? 1 : 0;
        }
        EXPECT_EQ(rows, 1) << properties.key(i);
    }
}

TEST(StyleProperties, keysAndOptionNamesAreUniqueAndEveryStoredRowReadsWhatItWrites) {
    std::set<QString> keys;
    std::set<QString> options;
    StyleModel model(tavelo::test::screenshotLike(40, 30));
    for (const StyleProperty& row : StyleProperties::all()) {
        // A set's insert reports false for a name already present, which is how duplicates show
        // up. A row with an option must also be stored, because the parsed text is a value for its
        // document key.
        if (row.option) {
            EXPECT_TRUE(options.insert(row.option->name).second) << row.option->name.toStdString();
            EXPECT_FALSE(row.option->help.isEmpty()) << row.option->name.toStdString();
            EXPECT_TRUE(row.stored()) << row.option->name.toStdString();
        }
        if (!row.stored()) {
            continue;
        }
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_TRUE(keys.insert(row.key).second);
        // Refusal messages end with this text, so an empty one would leave the user without the
        // permitted values.
        EXPECT_FALSE(row.expected.isEmpty());
        // A new model's own values are all within the limits.
        EXPECT_TRUE(row.decode(model, row.encode(model)));
    }
}

// Documents refuse what the renderer cannot draw, naming the key and what it may hold; the
// values just inside the limits are read.
TEST(StyleProperties, documentsRefuseValuesBeyondTheLimits) {
    const struct {
        const char* key;
        const char* good;
        const char* bad;
    } cases[] = {
        {"padding", "20000", "-1"},
        {"verticalPadding", "0", "1e7"},
        {"shadowBlur", "1000", "1001"},
        {"blurRadius", "1000", "\"12\""},
        {"noise", "1", "1e7"},
        {"meshGradientColors",
         R"(["#FF0000", "#00FF00", "#0000FF", "#FFFFFF", "#000000", "#FF00FF", "#00FFFF",
             "#FFFF00", "#808080"])",
         R"(["#FF0000", "#00FF00", "#0000FF"])"},
        {"canvasAspect", "[20, 1]", "[100, 1]"},
        {"canvasAspect", "[0, 0]", "[0, 4]"},
        {"outputSize", "[16384, 10]", "[16385, 10]"},
        {"outputSize", "[0, 0]", "[10.5, 10]"},
        {"shadowOffset", "[-20000, 5]", "[0, 30000]"},
        {"placementOffset", "[3, -4]", "[1e9, 0]"},
        {"alignment", "\"top\"", "\"middle\""},
        {"backgroundFill", "\"none\"", "\"pattern\""},
        {"startColor", "\"#FF3B30\"", "\"red-ish\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.bad);
        StyleModel model(tavelo::test::screenshotLike(40, 30));
        const QString key = QString::fromLatin1(c.key);
        // What decode returns is an error text, so no value means success. The good value is
        // applied first, and the snapshot taken next therefore holds it: after a refused padding
        // of -1 the model must still have 20000.
        EXPECT_EQ(StyleCodec::decode(QJsonObject{{key, json(c.good)}}, model), std::nullopt);
        const QJsonObject before = StyleCodec::encode(model);
        const auto error = StyleCodec::decode(QJsonObject{{key, json(c.bad)}}, model);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains("style." + key)) << error->toStdString();
        // The search result is dereferenced directly, so a key added to the cases must have a row
        // in the table.
        const auto& row =
            *std::find_if(StyleProperties::all().begin(), StyleProperties::all().end(),
                          [&](const StyleProperty& r) { return r.key == key; });
        EXPECT_TRUE(error->endsWith(row.expected)) << error->toStdString();
        EXPECT_EQ(StyleCodec::encode(model), before);  // a refused value changes nothing
    }
}

// An option's text becomes the stored value a document would hold.
TEST(StyleProperties, optionsReadTheirTextAsTheStoredValue) {
    // Parsing converts units and spelling: noise 40 becomes 0.4, and AUTO becomes the pair [0, 0]
    // despite its case. It does not repeat every document limit: three mesh colours parse here,
    // though a document with three is refused above. A typed 0:9 is refused, so the zero pair is
    // reached by the word and not by a single zero side.
    const struct {
        const char* option;
        const char* text;
        const char* stored;  // JSON; empty for text the option refuses
    } cases[] = {
        {"--padding", " 12.5 ", "12.5"},
        {"--padding", "12px", ""},
        {"--noise", "40", "0.4"},
        {"--mesh", "", "true"},
        {"--shadow-offset", "3,-7", "[3, -7]"},
        {"--offset", "3;7", ""},
        {"--aspect", "AUTO", "[0, 0]"},
        {"--aspect", "16:9", "[16, 9]"},
        {"--aspect", "0:9", ""},
        {"--size", "1200X675", "[1200, 675]"},
        {"--size", "1200x0", ""},
        {"--align", " Top ", "\"top\""},
        {"--start", "#ff3b30", "\"#FF3B30\""},
        {"--end", "nocolour", ""},
        {"--mesh-colors", "red,red,red", "[\"#FF3B30\", \"#FF3B30\", \"#FF3B30\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.text);
        // The lookup gives a pointer that is null for an unknown option, hence the assertion
        // before the row is used.
        const StyleProperty* row = StyleProperties::withOption(QString::fromLatin1(c.option));
        ASSERT_NE(row, nullptr);
        const auto parsed = row->option->parse(QString::fromLatin1(c.text));
        if (*c.stored == '\0') {
            EXPECT_FALSE(parsed.has_value());
        } else {
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(*parsed, json(c.stored));
        }
    }
}

}  // namespace
