#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/workflow/doc_format.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("lixora-fmt-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path p = path / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};
}  // namespace

TEST(DocFormat, LoadsWithDefaultsAndClamping) {
    TempFolder dir;
    const DocFormat partial = LoadDocFormat(dir.Write("a.ini", "[Base]\r\nWidth=35\r\nHeight=45\r\n"));
    EXPECT_EQ(partial.width, 35);
    EXPECT_EQ(partial.height, 45);
    EXPECT_EQ(partial.top, 47);
    EXPECT_EQ(partial.face, 47);
    EXPECT_FALSE(partial.color);
    EXPECT_EQ(partial.corner, 0);
    EXPECT_EQ(BackgroundLine(partial.background), "- ");

    const DocFormat odd = LoadDocFormat(dir.Write("b.ini", "[base]\nwidth=600\nHeight=1\nTop=abc\nColor=2\nCorner=3\n"));
    EXPECT_EQ(odd.width, 500);
    EXPECT_EQ(odd.height, 2);
    EXPECT_EQ(odd.top, 47);      // non-numeric gives the default
    EXPECT_FALSE(odd.color);     // only 1 is colour
    EXPECT_EQ(odd.corner, 3);    // "Правый прямой"
    EXPECT_EQ(kCornerTypeNames[odd.corner - 1], "Правый прямой");

    EXPECT_EQ(LoadDocFormat((dir.path / "missing.ini").string()), DocFormat{});
}

TEST(DocFormat, SaveRoundTripAndListing) {
    TempFolder dir;
    DocFormat f = NewFormatDefaults(DocFormat{});
    EXPECT_EQ(f.width, 37);
    EXPECT_EQ(f.face, 12);
    f.color = true;
    f.corner = 2;
    f.mat = 1;
    const std::string path = FormatFilePath(dir.path.string(), "Паспорт РФ");
    SaveDocFormat(path, f);
    EXPECT_EQ(LoadDocFormat(path), f);
    dir.Write("Виза.INI", "");
    dir.Write("notes.txt", "");
    EXPECT_EQ(ListFormatNames(dir.path.string()), (std::vector<std::string>{"Виза", "Паспорт РФ"}));
    EXPECT_TRUE(ListFormatNames((dir.path / "none").string()).empty());
}

TEST(DocFormat, LabelsAndNewNames) {
    EXPECT_EQ(PaperRequirementLabel(0), "Требования к бумаге: матовая");
    EXPECT_EQ(PaperRequirementLabel(1), "Требования к бумаге: глянцевая");
    for (const char* bad : {"", "  ", "../x", "a/b", "a\\b", ".."}) EXPECT_TRUE(CheckNewFormatName(bad)) << bad;
    EXPECT_FALSE(CheckNewFormatName("Виза Шенген"));
}
