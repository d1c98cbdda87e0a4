// The markers of the markup as the window draws them while the operator points: a step
// starts with its marker under the pointer, never at a place the pointer left behind.
#include <gtest/gtest.h>

#include "core/workflow/markup_session.h"

using namespace lixora;

TEST(MarkupSession, EachStepStartsWithItsMarkerUnderThePointer) {
    MarkupSession markup;
    markup.Start(TBitmap32(400, 300, clWhite32));
    EXPECT_FALSE(markup.MarkerUnderPointer());  // nothing to draw until the pointer comes
    markup.PointerMoved(150, 120);
    EXPECT_TRUE(markup.MarkerUnderPointer());
    EXPECT_EQ(markup.EyeLayer(), MarkerAt(150, 120));

    // The first eye's click: the second eye's marker starts where the click was, so the
    // link between the eyes has no far end left anywhere else.
    ASSERT_EQ(markup.Clicked(150, 120), MarkupSession::Click::Taken);
    EXPECT_EQ(markup.EyeLayer(), MarkerAt(150, 120));
    EXPECT_EQ(markup.ChinLayer(), MarkerAt(150, 120));
    markup.PointerMoved(230, 124);
    EXPECT_EQ(markup.ChinLayer(), MarkerAt(230, 124));
    EXPECT_EQ(markup.EyeLayer(), MarkerAt(150, 120));

    // Starting again hides the marker until the pointer moves once more.
    markup.Start(TBitmap32(400, 300, clWhite32));
    EXPECT_FALSE(markup.MarkerUnderPointer());
    markup.StartOnSize(400, 300);
    EXPECT_FALSE(markup.MarkerUnderPointer());
    EXPECT_EQ(markup.Clicked(90, 80), MarkupSession::Click::Taken);  // a click is under the pointer too
    EXPECT_TRUE(markup.MarkerUnderPointer());
    EXPECT_EQ(markup.ChinLayer(), MarkerAt(90, 80));
}
