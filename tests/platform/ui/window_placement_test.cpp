#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QRect kSheet(50, 50, 566, 776);
const QRect kReport(50, 50, 565, 785);
const QRect kSettings(50, 50, 490, 469);
constexpr int kSheetGrid = 648;
constexpr int kSheetMinimumGrid = 336;
constexpr int kReportGrid = 640;
constexpr int kReportMinimumGrid = 120;

// The frame the design counts with, as on Windows: 3 pixels around and a 30-pixel caption.
const QMargins kDesignedFrame(3, 30, 3, 3);
// A Linux desktop's thinner frame with a taller caption.
const QMargins kLinuxFrame(1, 37, 1, 1);

// The area above a 40-pixel taskbar, in the logical pixels that Qt counts in: at scale 1.5 a
// 1920 x 1080 screen is 1280 x 720 and its 40-pixel taskbar 27.
QRect AboveTaskbar(int width, int height, double scale = 1.0) {
    return QRect(0, 0, int(width / scale), int((height - 40) / scale));
}

struct PlacementCase {
    const char* screen;
    QRect designed;
    int gridHeight;
    int minimumGridHeight;
    QRect available;
    QMargins frame;
    QRect placedFrame;
    int placedGridHeight;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.screen; }

class PlaceWindowTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceWindowTest, KeepsTheDesignWhereItFitsAndElseMovesAndShrinksTheGrid) {
    const PlacementCase& c = GetParam();
    const ui::WindowPlacement placed =
        ui::PlaceWindow({c.designed, c.gridHeight, c.minimumGridHeight}, c.available, c.frame);
    EXPECT_EQ(placed.frame, c.placedFrame);
    EXPECT_EQ(placed.gridHeight, c.placedGridHeight);
    EXPECT_EQ(placed.heightGivenUp, c.gridHeight - c.placedGridHeight);
    EXPECT_EQ(placed.client, c.placedFrame.marginsRemoved(c.frame));
    // The client area keeps its designed width and gives up exactly what the grid gives up.
    EXPECT_EQ(placed.client.width(), c.designed.width() - 6);
    EXPECT_EQ(placed.client.height(), c.designed.height() - 33 - placed.heightGivenUp);
    // Whatever fits lies wholly on the screen; what cannot fit keeps its caption on the screen.
    if (c.placedGridHeight > c.minimumGridHeight)
        EXPECT_TRUE(c.available.contains(placed.frame)) << "frame " << placed.frame.top() << ".." << placed.frame.bottom();
    EXPECT_TRUE(c.available.contains(placed.frame.topLeft()));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceWindowTest,
    testing::Values(
        // Where the design fits, nothing changes.
        PlacementCase{"sheet, 1920 x 1080", kSheet, kSheetGrid, kSheetMinimumGrid, AboveTaskbar(1920, 1080),
                      kDesignedFrame, kSheet, kSheetGrid},
        PlacementCase{"report, 1920 x 1080", kReport, kReportGrid, kReportMinimumGrid, AboveTaskbar(1920, 1080),
                      kDesignedFrame, kReport, kReportGrid},
        PlacementCase{"settings, 1366 x 768", kSettings, 0, 0, AboveTaskbar(1366, 768), kDesignedFrame, kSettings, 0},
        PlacementCase{"settings, 1024 x 768", kSettings, 0, 0, AboveTaskbar(1024, 768), kDesignedFrame, kSettings, 0},
        // Too tall: up to the top, and the grid gives up what is still missing.
        PlacementCase{"sheet, 1366 x 768", kSheet, kSheetGrid, kSheetMinimumGrid, AboveTaskbar(1366, 768),
                      kDesignedFrame, QRect(50, 0, 566, 728), 600},
        PlacementCase{"report, 1366 x 768", kReport, kReportGrid, kReportMinimumGrid, AboveTaskbar(1366, 768),
                      kDesignedFrame, QRect(50, 0, 565, 728), 583},
        PlacementCase{"sheet, 1280 x 720", kSheet, kSheetGrid, kSheetMinimumGrid, AboveTaskbar(1280, 720),
                      kDesignedFrame, QRect(50, 0, 566, 680), 552},
        PlacementCase{"report, 1280 x 720", kReport, kReportGrid, kReportMinimumGrid, AboveTaskbar(1280, 720),
                      kDesignedFrame, QRect(50, 0, 565, 680), 535},
        PlacementCase{"sheet, 1024 x 768", kSheet, kSheetGrid, kSheetMinimumGrid, AboveTaskbar(1024, 768),
                      kDesignedFrame, QRect(50, 0, 566, 728), 600},
        PlacementCase{"report, 1024 x 768", kReport, kReportGrid, kReportMinimumGrid, AboveTaskbar(1024, 768),
                      kDesignedFrame, QRect(50, 0, 565, 728), 583},
        PlacementCase{"sheet, 1920 x 1080 at scale 1.5", kSheet, kSheetGrid, kSheetMinimumGrid,
                      AboveTaskbar(1920, 1080, 1.5), kDesignedFrame, QRect(50, 0, 566, 693), 565},
        PlacementCase{"report, 1920 x 1080 at scale 1.5", kReport, kReportGrid, kReportMinimumGrid,
                      AboveTaskbar(1920, 1080, 1.5), kDesignedFrame, QRect(50, 0, 565, 693), 548},
        // The window system's own frame counts, not the designed one.
        PlacementCase{"report, 1366 x 768, Linux frame", kReport, kReportGrid, kReportMinimumGrid,
                      AboveTaskbar(1366, 768), kLinuxFrame, QRect(50, 0, 561, 728), 578},
        PlacementCase{"report, 1366 x 768 without taskbar, thin frame", kReport, kReportGrid, kReportMinimumGrid,
                      QRect(0, 0, 1366, 768), QMargins(2, 2, 2, 2), QRect(50, 12, 563, 756), kReportGrid},
        // Tall enough but not at the designed place: it moves up only as far as needed, the grid stays whole.
        PlacementCase{"sheet, 1280 x 800 without taskbar", kSheet, kSheetGrid, kSheetMinimumGrid,
                      QRect(0, 0, 1280, 800), kDesignedFrame, QRect(50, 24, 566, 776), kSheetGrid},
        // A taskbar at the top: the window stays below it.
        PlacementCase{"sheet, 1366 x 768, taskbar at the top", kSheet, kSheetGrid, kSheetMinimumGrid,
                      QRect(0, 40, 1366, 728), kDesignedFrame, QRect(50, 40, 566, 728), 600},
        // Too wide for the designed place: it moves left; a second screen's area keeps it on that screen.
        PlacementCase{"sheet, narrow area", kSheet, kSheetGrid, kSheetMinimumGrid, QRect(0, 0, 600, 1000),
                      kDesignedFrame, QRect(34, 50, 566, 776), kSheetGrid},
        PlacementCase{"sheet, second screen", kSheet, kSheetGrid, kSheetMinimumGrid, QRect(1366, 0, 1366, 728),
                      kDesignedFrame, QRect(1366, 0, 566, 728), 600},
        // Smaller than the grid can give up: the caption stays on the screen and the grid keeps its least.
        PlacementCase{"sheet, 800 x 400", kSheet, kSheetGrid, kSheetMinimumGrid, QRect(0, 0, 800, 400),
                      kDesignedFrame, QRect(50, 0, 566, 776 - 312), kSheetMinimumGrid}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return "case" + std::to_string(info.index); });

} // namespace
