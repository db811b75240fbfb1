/*
 * Paints a mock application window and notes what each string says and where its ink fell. One
 * Random, seeded from the scene index, feeds the choices of font, spacing and wording, so adding,
 * removing or moving a draw changes what is chosen after it. The text makers build strings meant
 * to be found or passed over; Writer draws them and appends to the scene's lines. Each panel is
 * filled before its text is written, since a later fill would cover ink already recorded.
 */
#pragma once

// A deterministic generator of screenshot-like images with the true box of every line of text, for
// measuring how well sensitive lines are found. Needs a QGuiApplication (it draws text).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tavelo::test {

// Nothing here marks a line as sensitive; that has to be judged from the text. The box is not
// clipped to the image, so a line that runs over an edge has a box that does too.
struct SceneLine {
    QString text;
    QRect box;  // the tight box of the line's drawn pixels, top-left origin
    // Lines with the same row number (from 0) are cells of one visual row, like a form's label
    // and value; -1 for a line that stands alone.
    int row = -1;
};

// The lines stand in drawing order, not from top to bottom: the table's rows come after the
// console's, though they start higher up.
struct Scene {
    QImage image;
    std::vector<SceneLine> lines;
};

namespace scenes {

// A small fixed generator, so every machine and library version draws the same scenes.
class Random {
public:
    // The odd multiplier and the offset give different seeds different states and spread small
    // neighbouring seeds far apart. A state of zero would stay zero through the shifts in next().
    explicit Random(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        // The upper half of the product is returned because its low bits are the less random ones.
        return std::uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without advancing the state, so such a
    // call does not disturb later choices.
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint32_t(n)); }
    // Both ends are included: between(1, 99) adds 0 to 98 to 1.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(15) holds for 0 to 14 out of 0 to 99, so 0 never holds and 100 always does; a number
    // is used up either way.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty, as index 0 would be read even then. The result refers into
        // the list, so a caller that passes a temporary must copy it within the same expression.
        return items[std::size_t(below(int(items.size())))];
    }

private:
    std::uint64_t state_;
};

// Words are picked by index modulo the list's size, so adding, removing or reordering one changes
// the generated scenes.
inline const QStringList& words() {
    static const QStringList list = {
        "settings", "account",   "network",  "profile", "billing",  "updated", "project",
        "release",  "changes",   "status",   "pending", "review",   "deploy",  "branch",
        "server",   "timeout",   "invoice",  "payment", "history",  "search",  "filter",
        "message",  "channel",   "members",  "storage", "backup",   "version", "latest",
        "details",  "security",  "password", "session", "expired",  "connect", "monthly",
        "report",   "dashboard", "preview",  "export",  "import",   "archive", "shared",
        "document", "folder",    "calendar", "meeting", "tomorrow", "weekly",  "summary"};
    return list;
}

inline QString alnum(Random& r, int length) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < length; ++i) {
        // 62 is 26 + 26 + 10, which leaves out the terminating null of the array.
        s += QChar(chars[r.below(62)]);
    }
    return s;
}

inline QString digits(Random& r, int length) {
    QString s;
    for (int i = 0; i < length; ++i) {
        // The first digit is 1 to 9, so the result never starts with a zero.
        s += QChar('0' + (i == 0 ? r.between(1, 9) : r.below(10)));
    }
    return s;
}

inline QString phrase(Random& r, int count) {
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        // pick() takes a vector, hence the copy of the word list for each word.
        parts << r.pick(std::vector<QString>(words().begin(), words().end()));
    }
    QString s = parts.join(' ');
    // Needs a count of at least 1, since an empty string has no first letter to raise.
    s[0] = s[0].toUpper();
    return s;
}

inline QString email(Random& r) {
    static const std::vector<QString> first = {"alice", "bob",   "carol",   "dave",
                                               "erin",  "frank", "grace",   "heidi",
                                               "ivan",  "judy",  "mallory", "oscar"};
    static const std::vector<QString> last = {"smith", "jones",  "miller",   "garcia", "chen",
                                              "novak", "dubois", "kowalski", "tanaka", "silva"};
    static const std::vector<QString> domains = {"example.com", "mail.example.org", "corp.test.io",
                                                 "company.co.uk", "inbox.example.net"};
    const QString f = r.pick(first);
    const QString l = r.pick(last);
    QString local;
    switch (r.below(4)) {
        case 0:
            local = f + "." + l;
            break;
        case 1:
            // "alice" and "smith" with 7 give "alices7".
            local = f + l.left(1) + QString::number(r.between(1, 99));
            break;
        case 2:
            local = f + "_" + l;
            break;
        default:
            local = f;
            break;
    }
    QString address = local + "@" + r.pick(domains);
    // The second chance applies only to the 85 percent left by the first, so about 15 percent are
    // all capitals, 17 percent start with a capital and 68 percent stay lower case.
    if (r.chance(15)) {
        address = address.toUpper();
    } else if (r.chance(20)) {
        address[0] = address[0].toUpper();
    }
    return address;
}

inline QString cardNumber(Random& r) {
    // Repeating 16 in the list weights the choice: three in five numbers have 16 digits, one in
    // five 13 and one in five 15.
    const int length = r.pick(std::vector<int>{13, 15, 16, 16, 16});
    QString number = QString::number(r.pick(std::vector<int>{3, 4, 5, 6})) + digits(r, length - 1);
    // digits() never starts with a zero, so the second digit is drawn again to let it be one. The
    // digits are random and no checksum is worked out for them.
    number[1] = QChar('0' + r.below(10));
    const int style = r.below(3);
    // A number of 13 digits is never grouped; the longer ones stay unbroken one time in three.
    if (style == 0 || length == 13) {
        return number;
    }
    const QChar sep = style == 1 ? QChar(' ') : QChar('-');
    QStringList groups;
    if (length == 15) {
        // Fifteen digits are grouped 4-6-5, the last group being what remains after the first ten.
        groups << number.mid(0, 4) << number.mid(4, 6) << number.mid(10);
    } else {
        for (int i = 0; i < 16; i += 4) {
            groups << number.mid(i, 4);
        }
    }
    return groups.join(sep);
}

inline QString ipv4(Random& r) {
    // One address in ten has the shape of an address but numbers above 255. sensitiveText() uses
    // it like the others, so it counts as a line to be found.
    if (r.chance(10)) {
        return "999.999.999.999";
    }
    const int first = r.pick(std::vector<int>{10, 172, 192, 8, 34, 203});
    return QString("%1.%2.%3.%4")
        .arg(first)
        .arg(r.below(256))
        .arg(r.below(256))
        .arg(r.between(1, 254));
}

inline QString liveKey(Random& r, int characters) {
    const QString prefix = r.chance(70) ? "sk_live_" : "sk-live-";
    // The prefix has eight characters and `characters` counts only those after it: 24 gives a key
    // of 32.
    return prefix + alnum(r, characters);
}

// A line that one of the patterns finds, with some context around the match.
inline QString sensitiveText(Random& r) {
    switch (r.below(4)) {
        case 0: {
            const QString a = email(r);
            return r.pick(std::vector<QString>{a, "Email: " + a, "Signed in as " + a,
                                               "Reply to " + a + " by Friday", "From: " + a});
        }
        case 1: {
            const QString c = cardNumber(r);
            return r.pick(
                std::vector<QString>{c, "Card " + c, "Card number: " + c, "Visa ending " + c});
        }
        case 2: {
            const QString ip = ipv4(r);
            // The list is built in full before one entry is picked, so the four version numbers
            // are drawn even when another entry wins. That version has four parts, each below 256,
            // and so reads as an address, unlike the three-part one in benignText().
            return r.pick(std::vector<QString>{ip, "Server " + ip + " online",
                                               "Connected to " + ip + ":5432", "Gateway " + ip,
                                               "version " + QString("%1.%2.%3.%4")
                                                                .arg(r.below(10))
                                                                .arg(r.below(20))
                                                                .arg(r.below(30))
                                                                .arg(r.below(200))});
        }
        default: {
            const QString k = liveKey(r, r.between(24, 34));
            return r.pick(
                std::vector<QString>{k, "STRIPE_SECRET_KEY=" + k, "Secret key: " + k, "key " + k});
        }
    }
}

// Ordinary interface text and near misses that none of the patterns finds.
inline QString benignText(Random& r) {
    // Cases 0 to 6 come up once in ten each; 7, 8 and 9 share the default, so three in ten are
    // plain phrases.
    switch (r.below(10)) {
        case 0:
            return QString("Phone +1 (555) %1-%2").arg(digits(r, 3), digits(r, 4));
        case 1:
            // Fields are padded to two digits, so 7 becomes "07", and the day stops at 28 to be
            // valid in every month.
            return QString("Updated %1-%2-%3 %4:%5")
                .arg(r.between(2019, 2025))
                .arg(r.between(1, 12), 2, 10, QChar('0'))
                .arg(r.between(1, 28), 2, 10, QChar('0'))
                .arg(r.between(0, 23), 2, 10, QChar('0'))
                .arg(r.between(0, 59), 2, 10, QChar('0'));
        case 2:
            return QString("Version %1.%2.%3").arg(r.below(10)).arg(r.below(40)).arg(r.below(200));
        case 3: {
            // Twelve digits are one short of the shortest number cardNumber() makes, grouped or
            // not.
            const QString d = digits(r, 12);
            return r.chance(50)
                       ? "Order " + d
                       : QString("Account %1 %2 %3").arg(d.mid(0, 4), d.mid(4, 4), d.mid(8, 4));
        }
        case 4:
            // Differs from liveKey() in the prefix, "test" in place of "live", while the tail is
            // as long and as random.
            return "Test key: sk_test_" + alnum(r, 28);
        case 5:
            return r.chance(50) ? "admin@localhost" : "support at example dot com";
        case 6:
            return QString("Subnet %1.%2.%3")
                .arg(r.between(10, 192))
                .arg(r.below(256))
                .arg(r.below(256));
        default:
            return phrase(r, r.between(1, 5));
    }
}

// theme() fills these by position and they share one type, so a change of order here must be made
// there too or colours swap without a compile error.
struct Theme {
    QColor background;
    QColor panel;
    QColor text;
    QColor secondary;
    QColor accent;
    QColor onAccent;
    QColor rule;
};

inline Theme theme(bool dark) {
    if (dark) {
        return {QColor(0x1E, 0x1F, 0x22), QColor(0x2B, 0x2D, 0x30), QColor(0xDF, 0xE1, 0xE5),
                QColor(0x8C, 0x8F, 0x94), QColor(0x35, 0x74, 0xF0), QColor(0xFF, 0xFF, 0xFF),
                QColor(0x3C, 0x3F, 0x41)};
    }
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF2, 0xF7), QColor(0x1D, 0x1D, 0x1F),
            QColor(0x6E, 0x6E, 0x73), QColor(0x00, 0x7A, 0xFF), QColor(0xFF, 0xFF, 0xFF),
            QColor(0xD1, 0xD1, 0xD6)};
}

// Draws text lines and records their true boxes.
class Writer {
public:
    // Keeps references, so the image and the list must outlive the writer. No other painter may be
    // active on the image during write().
    Writer(QImage& image, std::vector<SceneLine>& lines) : image_(image), lines_(lines) {}

    // Draws `text` with its left end at x and its baseline at `baseline`, as a cell of visual row
    // `row` if that is not -1; returns its advance.
    int write(const QString& text, const QFont& font, const QColor& color, int x, int baseline,
              int row = -1) {
        const QFontMetrics metrics(font);
        const int advance = metrics.horizontalAdvance(text);
        // The true box: the pixels that drawing the text changes, measured on a private mask.
        const QRect area(x - metrics.height(), baseline - metrics.ascent() - 4,
                         advance + 2 * metrics.height(), metrics.height() + 8);
        // The mask reaches one line height beyond the advance on both sides and four pixels above
        // and below, which leaves room for glyphs that overhang their advance.
        QImage mask(area.size(), QImage::Format_Alpha8);
        // A new QImage holds uninitialised memory, which would be taken for ink below.
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setFont(font);
            p.setPen(Qt::black);
            // Taking off the area's origin puts the text at the same place in the mask as in the
            // image, so adding the origin back to a mask pixel gives its image position.
            p.drawText(x - area.x(), baseline - area.y(), text);
        }
        QRect ink;
        for (int y = 0; y < mask.height(); ++y) {
            const uchar* row = mask.constScanLine(y);
            for (int i = 0; i < mask.width(); ++i) {
                // Any coverage counts, so the faint edge pixels of antialiased glyphs lie inside
                // the box.
                if (row[i] != 0) {
                    ink |= QRect(area.x() + i, area.y() + y, 1, 1);
                }
            }
        }
        QPainter p(&image_);
        p.setFont(font);
        p.setPen(color);
        p.drawText(x, baseline, text);
        // Text that leaves no ink, such as spaces, is not recorded, but its advance is still
        // returned. `row` is the parameter again here, not the mask row of the loop above.
        if (!ink.isEmpty()) {
            lines_.push_back({text, ink, row});
        }
        return advance;
    }

private:
    QImage& image_;
    std::vector<SceneLine>& lines_;
};

inline QFont font(const QString& family, int pixelSize, bool bold = false) {
    QFont f(family);
    // A size in pixels keeps the text's scale independent of the screen's resolution in dots per
    // inch.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferDefaultHinting);
    return f;
}

inline const std::vector<QString>& proportionalFamilies() {
    // Qt substitutes another font for a family that is not installed, so layout and boxes rest on
    // measured metrics, not on the name.
    static const std::vector<QString> list = {"DejaVu Sans", "Liberation Sans", "DejaVu Serif",
                                              "Liberation Serif", "Quicksand"};
    return list;
}
inline const std::vector<QString>& monospaceFamilies() {
    static const std::vector<QString> list = {"DejaVu Sans Mono", "Liberation Mono"};
    return list;
}

// Text of roughly one in `oneIn` lines is sensitive.
inline QString lineText(Random& r, int sensitivePercent) {
    return r.chance(sensitivePercent) ? sensitiveText(r) : benignText(r);
}

}  // namespace scenes

// Scene number `index` at the given size: a window with a title bar, a sidebar, a form of labels
// and values, a table, a console panel in a monospace font and a status bar, in a light or dark
// theme, with fonts of 12 to 22 pixels.
inline Scene textScreenshotScene(int index, QSize size = QSize(1920, 1080)) {
    using namespace scenes;
    Random r(std::uint64_t(index) + 1);
    // The theme follows the index and not the generator: from 0 up, even scenes are light and odd
    // ones dark, so a run of them is split evenly.
    const bool dark = index % 2 == 1;
    const Theme t = theme(dark);
    Scene scene;
    scene.image = QImage(size, QImage::Format_RGB32);
    scene.image.fill(t.background);
    Writer w(scene.image, scene.lines);
    // Short-lived painters, since text is drawn by the writer's own.
    auto fill = [&](const QRect& rect, const QColor& color) {
        // The painter is a temporary that ends with this statement, leaving the image free for the
        // writer.
        QPainter(&scene.image).fillRect(rect, color);
    };
    auto roundedFill = [&](const QRect& rect, const QColor& color) {
        QPainter p(&scene.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(rect, 6, 6);
    };
    const int W = size.width();
    const int H = size.height();
    const QString sans = r.pick(proportionalFamilies());
    const QString mono = r.pick(monospaceFamilies());

    // Title bar.
    const int titleHeight = std::min(H, 40);
    fill(QRect(0, 0, W, titleHeight), t.panel);
    fill(QRect(0, titleHeight, W, 1), t.rule);
    const QFont titleFont = font(sans, r.between(13, 15), true);
    w.write(phrase(r, 2) + " - " + phrase(r, 1), titleFont, t.text, W / 2 - 120,
            titleHeight / 2 + QFontMetrics(titleFont).ascent() / 2);

    // Sidebar.
    const int sidebarWidth = std::min(W / 4, r.between(240, 320));
    fill(QRect(0, titleHeight + 1, sidebarWidth, H), t.panel);
    fill(QRect(sidebarWidth, titleHeight + 1, 1, H), t.rule);
    const QFont sideFont = font(sans, r.between(12, 16));
    const int sideStep = QFontMetrics(sideFont).height() + r.between(10, 18);
    int y = titleHeight + 30;
    for (int i = 0; y < H - 120; ++i, y += sideStep) {
        // The fourth entry is drawn as the selected one, on a rounded accent bar and in the colour
        // meant for it.
        if (i == 3) {
            const int top = y - QFontMetrics(sideFont).ascent() - 6;
            roundedFill(QRect(10, top, sidebarWidth - 20, sideStep - 4), t.accent);
            w.write(phrase(r, 1), sideFont, t.onAccent, 24, y);
            continue;
        }
        QString text = r.chance(12) ? sensitiveText(r) : phrase(r, r.between(1, 2));
        // An entry that is too wide gives way to a single word, which also drops long sensitive
        // ones, so fewer than 12 percent may remain. The 40 pixels are 24 on the left and 16 on
        // the right.
        if (QFontMetrics(sideFont).horizontalAdvance(text) > sidebarWidth - 40) {
            text = phrase(r, 1);
        }
        w.write(text, sideFont, i % 5 == 0 ? t.secondary : t.text, 24, y);
    }

    // Main area: a heading, then a form on the left and a table on the right.
    const int left = sidebarWidth + 40;
    const QFont heading = font(sans, r.between(20, 22), true);
    y = titleHeight + 50;
    w.write(phrase(r, 3), heading, t.text, left, y);
    y += 44;

    const QFont labelFont = font(sans, r.between(12, 18));
    const QFont valueFont = font(r.chance(30) ? mono : sans, r.between(12, 18));
    const int rowStep =
        std::max(QFontMetrics(labelFont).height(), QFontMetrics(valueFont).height()) +
        r.between(12, 20);
    const int valueX = left + 200;
    const int formRows = 9;
    int row = 0;
    // The limit of H - 300 keeps space for the buttons and the console, so a short image gets
    // fewer than nine rows.
    for (int i = 0; i < formRows && y < H - 300; ++i, y += rowStep, ++row) {
        w.write(phrase(r, 1) + ":", labelFont, t.secondary, left, y, row);
        w.write(lineText(r, 40), valueFont, t.text, valueX, y, row);
    }

    // Two buttons.
    y += 10;
    const QFont buttonFont = font(sans, r.between(13, 16), true);
    int bx = left;
    for (const QString& label : {QString("Save changes"), QString("Cancel")}) {
        const QFontMetrics m(buttonFont);
        // The padding is 18 pixels at each side of the label and 10 above and below, matching the
        // bx + 18 where the label is written.
        const QRect button(bx, y - m.ascent() - 10, m.horizontalAdvance(label) + 36,
                           m.height() + 20);
        roundedFill(button, label == "Cancel" ? t.panel : t.accent);
        w.write(label, buttonFont, label == "Cancel" ? t.text : t.onAccent, bx + 18, y);
        // QRect::right() is the last column inside: a button 100 wide at 50 ends at 149 and the
        // next starts at 169, a gap of 19 pixels.
        bx = button.right() + 20;
    }
    y += 50;

    // Console panel below the form, always dark, in the monospace font.
    const QFont consoleFont = font(mono, r.between(12, 16));
    // The console is at most 1000 wide, which the table's position relies on, and ends 60 pixels
    // above the bottom edge to clear the status bar. If no height is left, the loop below writes
    // nothing.
    const QRect console(left, y, std::min(W - left - 40, 1000), H - y - 60);
    fill(console, QColor(0x11, 0x12, 0x14));
    const int consoleStep = QFontMetrics(consoleFont).height() + r.between(4, 8);
    for (int cy = console.top() + 10 + QFontMetrics(consoleFont).ascent();
         cy < console.bottom() - 6; cy += consoleStep) {
        const QString text = QString("%1:%2:%3 ")
                                 .arg(r.between(0, 23), 2, 10, QChar('0'))
                                 .arg(r.between(0, 59), 2, 10, QChar('0'))
                                 .arg(r.between(0, 59), 2, 10, QChar('0')) +
                             lineText(r, 35);
        // A line that is too wide is skipped, not cut, so its place stays blank and no partly
        // hidden text is recorded.
        if (QFontMetrics(consoleFont).horizontalAdvance(text) < console.width() - 20) {
            w.write(text, consoleFont, QColor(0xC8, 0xCC, 0xD2), console.left() + 12, cy);
        }
    }

    // Table to the right of the form, where there is room: columns of separate cells.
    const int tableLeft = std::max(valueX + 560, left + 1040);
    // At the default width the table starts at 1400 at the latest, so it is drawn. On narrow
    // images its random draws are skipped too, which changes the status bar's text.
    if (tableLeft + 300 < W) {
        const QFont cellFont = font(r.chance(25) ? mono : sans, r.between(12, 15));
        const QFontMetrics m(cellFont);
        const int cellStep = m.height() + r.between(14, 22);
        // With a full title bar of 40 this is 134, the baseline of the form's first row: 40 + 50 +
        // 44.
        int ty = titleHeight + 94;
        // The headings are written without a row number, so they count as separate lines.
        w.write("Name", font(sans, cellFont.pixelSize(), true), t.secondary, tableLeft, ty);
        w.write("Details", font(sans, cellFont.pixelSize(), true), t.secondary, tableLeft + 160,
                ty);
        fill(QRect(tableLeft, ty + 8, W - tableLeft - 30, 1), t.rule);
        ty += cellStep;
        // Row numbers go on from the form's: after nine form rows, 0 to 8, the first table row is
        // 9. Starting again at 0 would join table cells to form rows.
        for (; ty < H - 60; ty += cellStep, ++row) {
            w.write(phrase(r, 1), cellFont, t.text, tableLeft, ty, row);
            const QString detail = lineText(r, 40);
            // A detail that does not fit is left out and its name stays alone in the row. The 200
            // pixels are the column's offset of 160 and a margin of 40.
            if (m.horizontalAdvance(detail) < W - tableLeft - 200) {
                w.write(detail, cellFont, t.text, tableLeft + 160, ty, row);
            }
        }
    }

    // Status bar.
    const QFont statusFont = font(sans, 12);
    fill(QRect(0, H - 26, W, 26), t.panel);
    // Both status texts share a baseline but carry no row number, so they are recorded as two
    // lines that stand alone.
    w.write(phrase(r, 3), statusFont, t.secondary, 12, H - 8);
    w.write(r.chance(40) ? sensitiveText(r) : benignText(r), statusFont, t.secondary, W / 2, H - 8);
    return scene;
}

}  // namespace tavelo::test
