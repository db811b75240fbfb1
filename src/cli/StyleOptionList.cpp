/*
 * Builds the one table that both the parser and the help text read, so an option added to it is
 * accepted and documented at once. all() makes the table on first use; each entry carries a take
 * function that checks one value and writes it into the StyleOptions passed to it.
 * StyleOptions::parse looks entries up through find() and calls take, while help() walks the same
 * table in order. A take function never weighs one option against another: conflicts are settled
 * after parsing.
 */
#include "cli/StyleOptionList.h"

#include <cmath>

#include <QStringList>

#include "platform/files/SettingsStore.h"
#include "styling/Styling.h"

namespace tavelo::cli {

namespace {

using Error = StyleOptions::Error;
using P = styling::StyleModel::Property;

constexpr auto kPixelRectForm = "X,Y,W,H (whole pixels of the screenshot, W and H above 0)";

// X,Y,W,H in whole pixels, W and H above 0.
std::optional<QRect> parsePixelRect(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int n[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        // The bound is on the magnitude, so X and Y may be negative: an area starting left of or
        // above the picture is not refused here.
        if (!ok || std::abs(n[i]) > styling::StyleProperties::kMaxLength) {
            return std::nullopt;
        }
    }
    if (n[2] <= 0 || n[3] <= 0) {
        return std::nullopt;
    }
    // "10, 20,300,200" becomes columns 10 to 309 and rows 20 to 219; the blank before 20 has been
    // trimmed away.
    return QRect(n[0], n[1], n[2], n[3]);
}

// A style property's option, as its row describes it. The value is checked as a document's
// would be, on a model of its own, so both refuse the same values with the same words.
StyleOption fromRow(const styling::StyleProperty& row) {
    // Dereferenced unchecked, so call this only for a row that has an option, as makeList does.
    // The returned option keeps a reference to the row, which must live as long.
    const styling::StyleProperty::Option& o = *row.option;
    return {o.name,
            {},
            o.valueName,
            o.help,
            [&row](StyleOptions& options, const QString& given,
                   const QString& value) -> std::optional<Error> {
                // One model per thread serves the options of all rows. decode needs a model to
                // write to, and this one keeps the trial out of the caller's options; thread_local
                // keeps two threads from writing to it together.
                static thread_local styling::StyleModel scratch{QImage()};
                const std::optional<QJsonValue> json = row.option->parse(value);
                if (!json || !row.decode(scratch, *json)) {
                    return Error::badValue(given, value, row.option->expected);
                }
                // The JSON is stored, not the decoded state, and a repeated option replaces the
                // earlier value: the last one given counts.
                options.style[row.property] = *json;
                return std::nullopt;
            }};
}

StyleOption flag(const char* name, const char* help, bool StyleOptions::*target) {
    return {QString::fromLatin1(name),
            {},
            {},
            QString::fromUtf8(help),
            [target](StyleOptions& o, const QString&, const QString&) -> std::optional<Error> {
                o.*target = true;
                return std::nullopt;
            }};
}

// Makes an option whose text is stored unchecked; whether such a file exists is not looked at
// here. The target is optional, so --document= with nothing after it still counts as given.
StyleOption text(const char* name, const char* valueName, const char* help,
                 std::optional<QString> StyleOptions::*target) {
    return {QString::fromLatin1(name),
            {},
            QString::fromLatin1(valueName),
            QString::fromUtf8(help),
            [target](StyleOptions& o, const QString&, const QString& v) -> std::optional<Error> {
                o.*target = v;
                return std::nullopt;
            }};
}

// Makes an option held in a plain string, where empty means not given: --output= on its own ends
// in the "missing -o OUTPUT" error of checkOutputs.
StyleOption path(const char* name, const char* shortName, const char* valueName, const char* help,
                 QString StyleOptions::*target) {
    return {QString::fromLatin1(name), QString::fromLatin1(shortName),
            QString::fromLatin1(valueName), QString::fromUtf8(help),
            [target](StyleOptions& o, const QString&, const QString& v) -> std::optional<Error> {
                o.*target = v;
                return std::nullopt;
            }};
}

// The command's own options before the style's.
std::vector<StyleOption> headOptions() {
    return {
        path("--output", "-o", "FILE",
             "where to write the picture; its extension picks the format: .png (also for a name "
             "without one), .jpg or .jpeg, .webp; \"-\" writes PNG to standard output, a FIFO or "
             "a device is written into, a file is replaced only once the new one is complete",
             &StyleOptions::output),
        path("--output-dir", "", "DIR",
             "write each INPUT into DIR under its own name (its base name with .png when its "
             "extension is none of the above), several at once; DIR is made when missing. Exit "
             "status 1 when any failed",
             &StyleOptions::outputDir),
        {QStringLiteral("--quality"),
         {},
         QStringLiteral("N"),
         QStringLiteral("JPEG and WebP quality from 0 to 100 (default: JPEG 90, WebP lossless; "
                        "100 makes WebP lossless)"),
         [](StyleOptions& o, const QString& given, const QString& v) -> std::optional<Error> {
             // 0 and 100 are accepted; -1, 101 and 80.5 are refused. Whether the output format has
             // a quality at all cannot be told yet, because -o may still follow; checkOutputFormat
             // decides that later.
             bool ok = false;
             const int quality = v.trimmed().toInt(&ok);
             if (!ok || quality < 0 || quality > 100) {
                 return Error::badValue(given, v, QStringLiteral("a whole number from 0 to 100"));
             }
             o.quality = quality;
             return std::nullopt;
         }},
        flag("--overwrite", "let OUTPUT be the INPUT file itself", &StyleOptions::overwrite),
        text("--document", "FILE",
             "start from the style and annotations of a Tavelo document: the JSON the editor's "
             "Save Project writes (a .tavelo file, its screenshot ignored) or one written by "
             "hand; the options below change it further",
             &StyleOptions::document),
        {QStringLiteral("--preset"),
         {},
         QStringLiteral("NAME"),
         QStringLiteral("apply a gradient preset as a click on its swatch does: Ocean, Sunset, "
                        "Forest, Midnight (linear), \"Flower Field\", \"Sunrise Bliss\", "
                        "\"Forest Morning\" (mesh), then the presets saved in the editor "
                        "(\"Custom 1\", ...)"),
         [](StyleOptions& o, const QString& given, const QString& v) -> std::optional<Error> {
             if (!styling::UserPresets::hasPresetNamed(v, platform::SettingsStore())) {
                 return Error::badValue(given, v, QStringLiteral("the name of a preset"));
             }
             o.preset = v;
             return std::nullopt;
         }},
    };
}

// The command's own options that belong beside a style property's, listed just before it.
std::vector<std::pair<P, StyleOption>> besideOptions() {
    // Each pair names the property whose row the option is listed before. Pairs may share a
    // property, as the four under redactionColor do, and then keep the order written here. A
    // property without a row in StyleProperties::all() would drop its option from the table, and
    // so from parsing and help alike.
    return {
        {P::backgroundImageFit,
         text("--background-image", "FILE",
              "put the screenshot on this picture, scaled to cover the canvas",
              &StyleOptions::backgroundImage)},
        {P::noise, flag("--transparent",
                        "no background: only the card and its shadow on a transparent canvas",
                        &StyleOptions::transparent)},
        {P::insetColor,
         flag("--inset", "show the inset border, coloured like the screenshot's own border",
              &StyleOptions::inset)},
        {P::redactionColor,
         flag("--watermark", "add the \"Made With Tavelo\" label (not drawn with the inset border)",
              &StyleOptions::watermark)},
        {P::redactionColor,
         flag("--redact",
              "cover every line of text that holds an e-mail address, a card number, an "
              "IPv4-like address or a live API key (read by text recognition) with a box",
              &StyleOptions::redact)},
        {P::redactionColor,
         {QStringLiteral("--crop"),
          {},
          QStringLiteral("X,Y,W,H"),
          QStringLiteral("style only this part of the screenshot (pixels from its top-left "
                         "corner); --redact-box areas stay in the whole screenshot's pixels"),
          [](StyleOptions& o, const QString& given, const QString& v) -> std::optional<Error> {
              // A repeated --crop replaces the earlier one. Bad text leaves crop empty, but parse
              // then returns the error without any options.
              o.crop = parsePixelRect(v);
              if (!o.crop) {
                  return Error::badValue(given, v, QString::fromLatin1(kPixelRectForm));
              }
              return std::nullopt;
          }}},
        {P::redactionColor,
         {QStringLiteral("--redact-box"),
          {},
          QStringLiteral("X,Y,W,H"),
          QStringLiteral("cover this area of the screenshot (pixels from its top-left corner) "
                         "with a box as well; repeatable, with or without --redact"),
          [](StyleOptions& o, const QString& given, const QString& v) -> std::optional<Error> {
              const std::optional<QRect> box = parsePixelRect(v);
              if (!box) {
                  return Error::badValue(given, v, QString::fromLatin1(kPixelRectForm));
              }
              // Appended, so each --redact-box adds a box, where the other options that take a
              // value keep just the last one given.
              o.redactionBoxes.push_back(*box);
              return std::nullopt;
          }}},
    };
}

// The command's own options after the style's.
std::vector<StyleOption> tailOptions() {
    return {
        flag("--json",
             "print {\"canvas\":[w,h],\"screenshot\":[x,y,w,h],\"scale\":s} (pixels of the "
             "written image, top-left origin; scale is the output size over the canvas's own, 1 "
             "without --size) on standard output",
             &StyleOptions::json),
        {QStringLiteral("--help"),
         QStringLiteral("-h"),
         {},
         QStringLiteral("show this help"),
         [](StyleOptions& o, const QString&, const QString&) -> std::optional<Error> {
             // Only recorded: parsing goes on, so a bad option after --help is still reported as
             // an error.
             o.help = true;
             return std::nullopt;
         }},
    };
}

std::vector<StyleOption> makeList() {
    std::vector<StyleOption> list = headOptions();
    const auto beside = besideOptions();
    for (const styling::StyleProperty& row : styling::StyleProperties::all()) {
        // The search does not stop at the first match, since one property can have several options
        // beside it. For redactionColor the table gets --watermark, --redact, --crop and
        // --redact-box, then the row's own option if it has one.
        for (const auto& [property, option] : beside) {
            if (property == row.property) {
                list.push_back(option);
            }
        }
        if (row.option) {
            list.push_back(fromRow(row));
        }
    }
    for (StyleOption& option : tailOptions()) {
        list.push_back(std::move(option));
    }
    return list;
}

// `text` in lines of at most `width` characters, broken between words.
QStringList wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the joining blank. With width 10, "one two three" gives "one two" (7
        // characters); 7 + 1 + 5 = 13 exceeds 10, so "three" starts a new line. A word longer than
        // the width is not split: it gets a line of its own that runs over.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

}  // namespace

const std::vector<StyleOption>& StyleOptionList::all() {
    // Built once, even when several threads make the first call together. The table never changes
    // afterwards, so the pointers find() returns stay valid.
    static const std::vector<StyleOption> list = makeList();
    return list;
}

const StyleOption* StyleOptionList::find(const QString& name) {
    for (const StyleOption& option : all()) {
        // Without the emptiness test, an empty name would match the first option that has no short
        // name.
        if (option.name == name || (!option.shortName.isEmpty() && option.shortName == name)) {
            return &option;
        }
    }
    return nullptr;
}

QString StyleOptionList::help() {
    constexpr int kTextColumn = 28;
    constexpr int kWidth = 94;
    QString out;
    for (const StyleOption& option : all()) {
        QString head = QStringLiteral("  ");
        if (!option.shortName.isEmpty()) {
            head += option.shortName + QStringLiteral(", ");
        }
        head += option.name;
        if (!option.isSwitch()) {
            head += u' ' + option.valueName;
        }
        const QStringList lines = wrapped(option.help, kWidth - kTextColumn);
        // Two blanks must fit between head and text. "  -o, --output FILE" is 19 characters, 21
        // with the gap, and shares its line with the text; a head of 27 or more stands alone, with
        // its text starting on the next line.
        if (head.size() + 2 > kTextColumn) {
            out += head + u'\n';
        } else {
            out += head.leftJustified(kTextColumn) + lines.value(0) + u'\n';
        }
        // Starts at 0 when the head took a line of its own, at 1 when the first text line already
        // stands beside it.
        for (qsizetype i = head.size() + 2 > kTextColumn ? 0 : 1; i < lines.size(); ++i) {
            out += QString(kTextColumn, u' ') + lines[i] + u'\n';
        }
    }
    return out;
}

}  // namespace tavelo::cli
