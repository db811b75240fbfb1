/*
 * Pins down both directions between a colour with components from 0 to 1 and its hex text. Writing
 * clamps and truncates to 8 bits and puts alpha first when it is below one; reading goes by the
 * number of characters left after trimming. Reading never reports failure in these cases, so
 * callers get a colour even from bad text.
 */
#include "styling/presets/ColorHexCodec.h"

#include <gtest/gtest.h>

#include "styling/presets/Color.h"

using tavelo::styling::Color;
using tavelo::styling::colorFromHexString;
using tavelo::styling::hexString;

namespace {

struct WriteCase {
    const char* name;
    Color color;
    const char* expected;
};

TEST(ColorHexCodec, writesUpperCaseTruncatedChannelsWithAlphaFirstWhenTranslucent) {
    const WriteCase cases[] = {
        {"opaque white", {1, 1, 1, 1}, "#FFFFFF"},
        {"half-transparent white writes alpha 127 first", {1, 1, 1, 0.5}, "#7FFFFFFF"},
        {"half truncates to 7F", {0.5, 0.5, 0.5, 1}, "#7F7F7F"},
        {"0.999 truncates to FE", {0.999, 0, 1, 1}, "#FE00FF"},
        {"alpha just under one keeps an explicit FE", {0, 0, 0, 0.999}, "#FE000000"},
        {"fully transparent", {0.2, 0.4, 0.6, 0}, "#00336699"},
        {"single digits are zero-padded", {1 / 255.0, 2 / 255.0, 10 / 255.0, 1}, "#01020A"},
        {"out-of-range components are clamped", {1.5, -0.2, 0.5, 2}, "#FF007F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexString(c.color).toStdString(), c.expected) << c.name;
    }
}

struct ReadCase {
    const char* name;
    const char16_t* text;
    int a, r, g, b;
};

TEST(ColorHexCodec, readsByTrimmedLengthAndFallsBackToOpaqueBlack) {
    // Six characters are read as RGB and eight as ARGB. In 12G456 reading stops after 12, and the
    // number 0x12 fills only the lowest channel, blue. The 0x prefix makes eight characters, so
    // the missing top byte becomes alpha 0.
    const ReadCase cases[] = {
        {"short form", u"#FF8000", 255, 255, 128, 0},
        {"without the hash", u"FFFFFF", 255, 255, 255, 255},
        {"long form, alpha first", u"#7FFFFFFF", 127, 255, 255, 255},
        {"lower case", u"#7fff8000", 127, 255, 128, 0},
        {"spaces and line breaks trimmed", u"  #00FF00\n", 255, 0, 255, 0},
        {"punctuation around trimmed", u"(#0000FF);", 255, 0, 0, 255},
        {"empty", u"", 255, 0, 0, 0},
        {"three digits", u"#FFF", 255, 0, 0, 0},
        {"seven digits", u"#FFFFFFF", 255, 0, 0, 0},
        {"six non-hex letters read as zero", u"#GG0000", 255, 0, 0, 0},
        {"reading stops at the first non-hex character", u"#12G456", 255, 0, 0, 0x12},
        {"0x prefix is accepted and counts as characters", u"0x123456", 0, 0x12, 0x34, 0x56},
        {"inner spaces count as characters", u"#FF FFF", 255, 0, 0, 0xFF},
    };
    for (const auto& c : cases) {
        const Color color = colorFromHexString(QStringView(c.text));
        const Color expected{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
        EXPECT_EQ(color, expected) << c.name;
    }
}

TEST(ColorHexCodec, roundTripKeepsEachChannelWithinOneStep) {
    const Color colors[] = {
        {0.1234, 0.5, 0.999, 1}, {0.3, 0.6, 0.9, 0.25}, {0, 0, 0, 0.999}, {1, 1, 1, 0}};
    for (const Color& c : colors) {
        const Color back = colorFromHexString(hexString(c));
        EXPECT_NEAR(back.red, c.red, 1 / 255.0);
        EXPECT_NEAR(back.green, c.green, 1 / 255.0);
        EXPECT_NEAR(back.blue, c.blue, 1 / 255.0);
        EXPECT_NEAR(back.alpha, c.alpha, 1 / 255.0);
    }
    // 254 / 255 scaled back up must truncate to 254 again; a slip to 253 would make a colour drift
    // with repeated saving.
    EXPECT_EQ(hexString(colorFromHexString(u"#FE000000")), "#FE000000");
}

}  // namespace
