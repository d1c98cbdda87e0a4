#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "core/storage/text_encoding.h"

using namespace lixora;

namespace {
// "Паспорт" in Windows-1251.
const std::string kPassportCp1251 = "\xCF\xE0\xF1\xEF\xEE\xF0\xF2";

std::string IconvCp1251ToUtf8(unsigned char byte) {
    iconv_t cd = ::iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    size_t r = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "";
    return std::string(out, sizeof out - outLeft);
}
}  // namespace

TEST(TextEncoding, Cp1251TableAgreesWithIconvAndRoundTripsEveryByte) {
    std::string all;
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
        if (b == 0x98) continue;  // unassigned in Windows-1251; iconv refuses it
        std::string expected = IconvCp1251ToUtf8(static_cast<unsigned char>(b));
        if (expected.empty() && b != 0) continue;  // iconv without CP1251 support
        if (b == 0) expected = std::string(1, '\0');
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), expected) << "byte " << b;
        ++compared;
    }
    EXPECT_TRUE(compared == 1 || compared == 255) << "iconv knew only " << compared << " bytes";
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Cp1251ToUtf8(kPassportCp1251), "Паспорт");
    EXPECT_EQ(Utf8ToCp1251("Ёё№"), "\xA8\xB8\xB9");
}

TEST(TextEncoding, Utf8ToCp1251ReplacesWhatItCannotShow) {
    EXPECT_EQ(Utf8ToCp1251("a日本€"), "a??\x88");
    EXPECT_EQ(Utf8ToCp1251("x\xFFy"), "x?y");  // a byte that is not UTF-8
    EXPECT_TRUE(IsRepresentableInCp1251("Паспорт РФ №1"));
    EXPECT_FALSE(IsRepresentableInCp1251("日本"));
}

TEST(TextEncoding, IsValidUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"Base", true},
        {"Паспорт", true},
        {std::string("a\0b", 3), true},
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {kPassportCp1251, false},
        {"\xC0\x80", false},          // overlong NUL
        {"\xE0\x80\xAF", false},      // overlong '/'
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xD0", false},              // cut short
        {"\x80", false},              // lone continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextEncoding, CaseFoldingCoversAsciiAndCyrillicOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Base", "BASE", true},     {"Паспорт", "ПАСПОРТ", true}, {"ёлка", "ЁЛКА", true},
        {"Ґрунт", "ґРУНТ", true},    {"е", "ё", false},           {"Base", "Bas", false},
        {"Width1", "width1", true}, {"É", "é", false},  // Latin-1 letters compare exactly
    };
    for (const Case& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(FoldCase("Docs/ПРЕСЕТЫ/\xFF"), "docs/пресеты/\xFF");
}
