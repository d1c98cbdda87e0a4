// The zoom both editors' toolbars share: the step, the limits, 1:1 and the fit with its
// margin, and the pixel limit of a view that stretches the whole picture.
#include <gtest/gtest.h>

#include "core/editing/editor_zoom.h"

using namespace lixora;

TEST(EditorZoom, StepsStopAtTheLimitsAndActualSizeIsOneToOne) {
    EditorZoom zoom;
    EXPECT_EQ(zoom.Scale(), 1.0);
    EXPECT_DOUBLE_EQ(zoom.ZoomIn(), 1.2);
    for (int i = 0; i < 20; ++i) zoom.ZoomIn();
    EXPECT_EQ(zoom.Scale(), kMaxEditorZoom);
    for (int i = 0; i < 40; ++i) zoom.ZoomOut();
    EXPECT_EQ(zoom.Scale(), kMinEditorZoom);
    EXPECT_EQ(zoom.ActualSize(), 1.0);
    EXPECT_DOUBLE_EQ(zoom.ZoomOut(), 1 / 1.2);
    EXPECT_EQ(zoom.Set(0.0 / 0.0), kMinEditorZoom);
    EXPECT_EQ(zoom.Set(1e9), kMaxEditorZoom);
}

TEST(EditorZoom, FitShowsWhatMustBeSeenWithAMarginAndFollowsTheView) {
    struct Case {
        double seenWidth, seenHeight;
        int clientWidth, clientHeight;
        double scale;
    } cases[] = {
        {400, 500, 1100, 500, 1 / 1.1},  // higher than the client: by height
        {1000, 100, 550, 500, 0.5},      // wider: by width
        {10000, 10000, 100, 100, kMinEditorZoom},
        {10, 10, 1100, 1100, kMaxEditorZoom},
        {0, 100, 500, 500, 1.0},  // nothing to fit
        {100, 100, 0, 500, 1.0},
    };
    for (const Case& c : cases) {
        EditorZoom zoom;
        EXPECT_DOUBLE_EQ(zoom.Fit(c.seenWidth, c.seenHeight, c.clientWidth, c.clientHeight), c.scale)
            << c.seenWidth << "x" << c.seenHeight << " in " << c.clientWidth << "x" << c.clientHeight;
    }
    EditorZoom zoom;
    EXPECT_FALSE(zoom.FollowsView());
    zoom.Fit(400, 500, 1100, 500);
    EXPECT_TRUE(zoom.FollowsView());
    zoom.ZoomIn();
    EXPECT_FALSE(zoom.FollowsView());
    zoom.Fit(400, 500, 1100, 500);
    zoom.ActualSize();
    EXPECT_FALSE(zoom.FollowsView());
}

TEST(EditorZoom, APixelLimitLowersTheLargestScaleOnly) {
    EditorZoom zoom;
    zoom.SetPicture(1000, 1000);
    zoom.LimitShownPixels(16.0e6);
    EXPECT_DOUBLE_EQ(zoom.LargestScale(), 4.0);
    for (int i = 0; i < 20; ++i) zoom.ZoomIn();
    EXPECT_DOUBLE_EQ(zoom.Scale(), 4.0);
    // A larger picture brings the scale down with it; the smallest scale stays.
    zoom.SetPicture(4000, 4000);
    EXPECT_DOUBLE_EQ(zoom.Scale(), 1.0);
    zoom.SetPicture(100000, 100000);
    EXPECT_EQ(zoom.LargestScale(), kMinEditorZoom);
    zoom.LimitShownPixels(0);
    EXPECT_EQ(zoom.LargestScale(), kMaxEditorZoom);
}
