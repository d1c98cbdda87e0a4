#include <gtest/gtest.h>

#include "core/error.h"
#include "core/imaging/bitmap32.h"

using namespace lixora;

TEST(Bitmap32, SizeFillAndAbsurdSizes) {
    TBitmap32 b(3, 2, clWhite32);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(2, 1), clWhite32);
    b.FillRect({1, 0, 10, 1}, clRed32);
    EXPECT_EQ(b.Pixel(0, 0), clWhite32);
    EXPECT_EQ(b.Pixel(1, 0), clRed32);
    EXPECT_EQ(b.Pixel(2, 0), clRed32);
    EXPECT_EQ(b.Pixel(2, 1), clWhite32);
    EXPECT_THROW(b.SetSize(-1, 5), Error);
    EXPECT_THROW(b.SetSize(40001, 10), Error);
    EXPECT_THROW(b.SetSize(20000, 20000), Error);  // 400 megapixels
    EXPECT_EQ(b.Width(), 3);                       // a refused size leaves the bitmap as it was
}
