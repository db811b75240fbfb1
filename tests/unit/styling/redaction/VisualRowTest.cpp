/*
 * Checks which texts VisualRow counts as one row with a sensitive cell in a small drawn picture.
 * Each case writes that cell first and its surroundings after it, then the picture goes through
 * TextLineFinder in grey, so the row grows from found lines and not from the drawn boxes. The
 * found lines that touch the cell seed the row, and the drawn boxes serve as the truth the
 * resulting rectangle is held against.
 */
#include "styling/redaction/VisualRow.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "ocr/TextLineFinder.h"
#include "support/GuiApplication.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::ocr::TextLineFinder;
using tavelo::styling::VisualRow;
using tavelo::test::SceneLine;
namespace scenes = tavelo::test::scenes;

namespace {

struct Drawn {
    QImage image;
    std::vector<SceneLine> lines;
};

// One row of a picture 900 px wide, on a light ground; each case adds what stands beside the
// sensitive cell at x = 300.
Drawn drawRow(const std::function<void(QImage&, scenes::Writer&, const QFont&)>& besides) {
    Drawn d{QImage(900, 120, QImage::Format_RGB32), {}};
    d.image.fill(QColor(0xFA, 0xFA, 0xFA));
    scenes::Writer writer(d.image, d.lines);
    const QFont font = scenes::font("DejaVu Sans", 12);
    // Goes first because rowOf() and the test take the sensitive cell from lines.front(); a text
    // written ahead of it would become the seed instead.
    writer.write("billing@fjordline.no", font, Qt::black, 300, 60);
    besides(d.image, writer, font);
    return d;
}

QRect rowOf(const Drawn& d) {
    // From here on only lightness counts: a sidebar or a rule has to differ from the ground in
    // grey level to be noticed.
    const QImage grey = d.image.convertToFormat(QImage::Format_Grayscale8);
    const std::vector<QRect> lines = TextLineFinder::find(grey);
    const QRect sensitive = d.lines.front().box;
    QRect line;
    // Several found lines may touch the cell, so the seed is their union. Uniting a null QRect
    // with another gives the other, so the first hit needs no special case; without a hit the seed
    // stays null.
    for (const QRect& l : lines) {
        if (l.intersects(sensitive)) {
            line |= l;
        }
    }
    return VisualRow(grey, lines, TextLineFinder::find(grey, TextLineFinder::Which::All))
        .around(line);
}

struct RowCase {
    // Also the suffix of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::function<void(QImage&, scenes::Writer&, const QFont&)> besides;
    QStringList joined;  // the texts drawn beside that belong to the sensitive cell's row
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in RowCase's namespace;
// otherwise a failure would print the parameter as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class VisualRowCases : public ::testing::TestWithParam<RowCase> {};

TEST_P(VisualRowCases, joinsCellsOfOneRowAndStopsAtPanes) {
    const Drawn d = drawRow(GetParam().besides);
    const QRect row = rowOf(d);
    EXPECT_TRUE(row.contains(d.lines.front().box));
    for (std::size_t i = 1; i < d.lines.size(); ++i) {
        const SceneLine& line = d.lines[i];
        if (GetParam().joined.contains(line.text)) {
            EXPECT_TRUE(row.contains(line.box)) << line.text.toStdString();
        } else {
            // Stricter than "not contained": a row that covers just part of a foreign text fails
            // too.
            EXPECT_FALSE(row.intersects(line.box)) << line.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VisualRow, VisualRowCases,
                         ::testing::Values(
                             // Empty cells between (a dash, a two-letter word) carry the row across
                             // gaps wider than cells of one table lie apart.
                             RowCase{"emptyCellsBetweenCells",
                                     [](QImage&, scenes::Writer& w, const QFont& f) {
                                         w.write("2042", f, Qt::black, 140, 60);
                                         w.write("\u2014", f, Qt::black, 230, 60);
                                         w.write("UP", f, Qt::black, 530, 60);
                                         w.write("+48 22 555 01 44", f, Qt::black, 620, 60);
                                     },
                                     {"2042", "\u2014", "UP", "+48 22 555 01 44"}},
                             RowCase{"neighbourRowsStayClear",
                                     [](QImage&, scenes::Writer& w, const QFont& f) {
                                         // The cell's own y is 60: these lie 18 px above and below
                                         // it, and the third 17 px above and further right, so a
                                         // text beside the cell but on another line must stay out
                                         // as well.
                                         w.write("Kolejka Sp.", f, Qt::black, 300, 42);
                                         w.write("invoices", f, Qt::black, 300, 78);
                                         w.write("Northmill", f, Qt::black, 500, 43);
                                     },
                                     {}},
                             // Far beyond any column gap: another part of the window.
                             RowCase{"farColumnStaysApart",
                                     [](QImage&, scenes::Writer& w, const QFont& f) {
                                         w.write("Settings", f, Qt::black, 10, 60);
                                         w.write("Last sync", f, Qt::black, 820, 60);
                                     },
                                     {}},
                             // A sidebar in another colour, and a rule splitting two panes, end the
                             // row even where the text beyond is near.
                             RowCase{"sidebarAndSplitEndTheRow",
                                     [](QImage& image, scenes::Writer& w, const QFont& f) {
                                         {
                                             // The inner block ends this painter before the writer
                                             // draws again, as a QImage takes one active painter
                                             // at a time.
                                             QPainter p(&image);
                                             // The sidebar ends 70 px before the cell, and the
                                             // rule at x = 480 stands just ahead of "team" at 500.
                                             // "UP" at 530 joins in the first case, so distance
                                             // alone cannot be what keeps "team" out.
                                             p.fillRect(0, 0, 230, 120, QColor(0x2B, 0x2D, 0x31));
                                             p.fillRect(480, 0, 1, 120, QColor(0x80, 0x80, 0x80));
                                         }
                                         w.write("Accounts", f, Qt::white, 150, 60);
                                         w.write("team", f, Qt::black, 500, 60);
                                     },
                                     {}}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
