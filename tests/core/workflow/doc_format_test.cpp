/*
 * Checks how a document format's INI file is read and written. LoadDocFormat fills keys the file
 * lacks with defaults and holds numbers in range. SaveDocFormat writes back what LoadDocFormat
 * reads. The optional web keys and the check bands follow their own rules. Each test works in a
 * folder of its own that is removed, with everything in it, when the test ends.
 */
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
        // The process id keeps the name apart from other processes, and the object's address keeps
        // it apart from other folders alive at the same time in this one.
        path = fs::temp_directory_path() / ("lixora-fmt-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path p = path / name;
        // Binary mode writes the text byte for byte, so the "\r\n" line ends reach the loader
        // unchanged.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};
}  // namespace

TEST(DocFormat, LoadsWithDefaultsAndClamping) {
    TempFolder dir;
    // Only Width and Height are given: every other field must come out as the loader's default.
    const DocFormat partial = LoadDocFormat(dir.Write("a.ini", "[Base]\r\nWidth=35\r\nHeight=45\r\n"));
    EXPECT_EQ(partial.width, 35);
    EXPECT_EQ(partial.height, 45);
    EXPECT_EQ(partial.top, 47);
    EXPECT_EQ(partial.face, 47);
    EXPECT_FALSE(partial.color);
    EXPECT_EQ(partial.corner, 0);
    EXPECT_EQ(BackgroundLine(partial.background), "- ");

    // Section and key names match whatever their case ("[base]", "width"); 600 is held at 500 and
    // 1 raised to 2.
    const DocFormat odd = LoadDocFormat(dir.Write("b.ini", "[base]\nwidth=600\nHeight=1\nTop=abc\nColor=2\nCorner=3\n"));
    EXPECT_EQ(odd.width, 500);
    EXPECT_EQ(odd.height, 2);
    EXPECT_EQ(odd.top, 47);      // non-numeric gives the default
    EXPECT_FALSE(odd.color);     // only 1 is colour
    EXPECT_EQ(odd.corner, 3);    // "Правый прямой"
    EXPECT_EQ(kCornerTypeNames[odd.corner - 1], "Правый прямой");

    // A file that does not exist gives a default DocFormat, not an error.
    EXPECT_EQ(LoadDocFormat((dir.path / "missing.ini").string()), DocFormat{});
}

TEST(DocFormat, WebKeysAreOptional) {
    TempFolder dir;
    // Without them: not set, as a format never given them.
    const DocFormat plain = LoadDocFormat(dir.Write("a.ini", "[Base]\r\nWidth=35\r\nHeight=45\r\n"));
    EXPECT_EQ(plain.webWidth, 0);
    EXPECT_EQ(plain.webHeight, 0);
    EXPECT_EQ(plain.webMaxKB, 0);

    // Read as given; a value that is not a positive number is not set, a huge one held.
    const DocFormat odd =
        LoadDocFormat(dir.Write("b.ini", "[Base]\nWebWidth=600\nWebHeight=-5\nWebMaxKB=999999999\n"));
    EXPECT_EQ(odd.webWidth, 600);
    EXPECT_EQ(odd.webHeight, 0);
    EXPECT_EQ(odd.webMaxKB, kWebMaxKBMax);

    // Saved and read back; saved without them, the keys go.
    DocFormat f = NewFormatDefaults(DocFormat{});
    f.webWidth = 600;
    f.webHeight = 600;
    f.webMaxKB = 240;
    const std::string path = FormatFilePath(dir.path.string(), "Виза");
    SaveDocFormat(path, f);
    EXPECT_EQ(LoadDocFormat(path), f);
    f.webWidth = f.webHeight = f.webMaxKB = 0;
    // With all three at 0 the save drops the keys, so no "Web" text is left in the file.
    SaveDocFormat(path, f);
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.find("Web"), std::string::npos) << text;
}

TEST(DocFormat, CheckBandsAreReadWhenStatedAndNeverWritten) {
    TempFolder dir;
    const std::string path =
        dir.Write("a.ini", "[Base]\nWidth=35\nHeadMinMM=30\nHeadMaxMM=36\nBackMinLight=70\n");
    DocFormat f = LoadDocFormat(path);
    EXPECT_EQ(f.headMinMm, 30);
    EXPECT_EQ(f.headMaxMm, 36);
    EXPECT_EQ(f.backMinLight, 70);
    // A negative BackMinLight reads as 0.
    EXPECT_EQ(LoadDocFormat(dir.Write("b.ini", "[Base]\nBackMinLight=-3\nHeadMaxMM=x\n")).backMinLight, 0);

    // The catalogue saves what it edits; the file keeps its bands as they were.
    f.width = 40;
    // headMinMm is cleared here, yet 30 is read back: the save leaves the band keys already in the
    // file as they were.
    f.headMinMm = 0;
    SaveDocFormat(path, f);
    const DocFormat saved = LoadDocFormat(path);
    EXPECT_EQ(saved.width, 40);
    EXPECT_EQ(saved.headMinMm, 30);
    // A file saved from scratch carries no band keys at all.
    SaveDocFormat((dir.path / "c.ini").string(), NewFormatDefaults(DocFormat{}));
    std::ifstream written(dir.path / "c.ini", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(written), {});
    EXPECT_EQ(text.find("Head"), std::string::npos) << text;
    EXPECT_EQ(text.find("BackMin"), std::string::npos) << text;
}

TEST(DocFormat, SaveRoundTripAndListing) {
    TempFolder dir;
    // These defaults (width 37, face 12) differ from the loader's defaults for absent keys (face
    // 47).
    DocFormat f = NewFormatDefaults(DocFormat{});
    EXPECT_EQ(f.width, 37);
    EXPECT_EQ(f.face, 12);
    f.color = true;
    f.corner = 2;
    f.mat = 1;
    const std::string path = FormatFilePath(dir.path.string(), "Паспорт РФ");
    SaveDocFormat(path, f);
    EXPECT_EQ(LoadDocFormat(path), f);
    // An upper-case ".INI" counts as a format and "notes.txt" does not; names are listed without
    // their extension.
    dir.Write("Виза.INI", "");
    dir.Write("notes.txt", "");
    EXPECT_EQ(ListFormatNames(dir.path.string()), (std::vector<std::string>{"Виза", "Паспорт РФ"}));
    // A folder that does not exist lists nothing.
    EXPECT_TRUE(ListFormatNames((dir.path / "none").string()).empty());
}

TEST(DocFormat, LabelsAndNewNames) {
    EXPECT_EQ(PaperRequirementLabel(0), "Требования к бумаге: матовая");
    EXPECT_EQ(PaperRequirementLabel(1), "Требования к бумаге: глянцевая");
    // CheckNewFormatName returns true for a refused name: empty, blank, with a path separator, or
    // "..".
    for (const char* bad : {"", "  ", "../x", "a/b", "a\\b", ".."}) EXPECT_TRUE(CheckNewFormatName(bad)) << bad;
    EXPECT_FALSE(CheckNewFormatName("Виза Шенген"));
}
