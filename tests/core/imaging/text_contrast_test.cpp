#include <gtest/gtest.h>

#include "core/imaging/text_contrast.h"

namespace lixora {
namespace {

TEST(TextContrast, LinksStayReadableOnEveryBackground) {
    EXPECT_NEAR(ContrastRatio(clBlack32, clWhite32), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(clBlue32, clBlue32), 1.0, 1e-9);
    const TColor32 qtLink = Color32(0x2A, 0x82, 0xDA);
    struct Case {
        TColor32 background, preferred;
        bool kept;
    } cases[] = {
        {clWhite32, clBlue32, true},
        {Color32(0xEE, 0xF3, 0xFA), qtLink, false},  // a light style: too pale, a darker blue
        {Color32(0x0E, 0x11, 0x17), clBlue32, false},  // dark styles: dark blue on black
        {Color32(0x2D, 0x2F, 0x33), qtLink, false},
        {Color32(0x24, 0x1F, 0x1B), Color32(0xF6, 0xEF, 0xE6), true},
    };
    for (const Case& c : cases) {
        const TColor32 link = ReadableLinkColour(c.background, c.preferred);
        EXPECT_EQ(link == c.preferred, c.kept) << std::hex << c.background;
        EXPECT_GE(ContrastRatio(c.background, link), kReadableTextContrast) << std::hex << c.background;
    }
}

}  // namespace
}  // namespace lixora
