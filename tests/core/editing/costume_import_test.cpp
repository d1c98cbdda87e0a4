// The costume import: pictures and masks as written, naming, the group folder, and the
// refusals and skips that keep a bad group name or a bad file from doing harm.
#include "core/editing/costume_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/editing/costume_catalogue.h"
#include "core/editing/costume_test_util.h"
#include "core/error.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {

// Left half transparent (red under it), right half opaque blue, a soft column between.
TBitmap32 HalfTransparent() {
    // The whole picture starts as red with zero alpha, so the left half keeps colours under full
    // transparency; that lets the PSD case show those colours surviving while the PNG case paints
    // them white.
    TBitmap32 b(16, 8, Color32(255, 0, 0, 0));
    b.FillRect({8, 0, 16, 8}, Color32(0, 0, 255, 255));
    // Column 7 gets alpha 100 so that the mask must carry a grey of 100 and the picture a partial
    // blend over white, not just black and white.
    b.FillRect({7, 0, 8, 8}, Color32(0, 0, 255, 100));
    return b;
}

// The folder member is declared after program, so it is built from a temporary folder that already
// exists; reordering the members would build it from an unconstructed one.
struct Fixture {
    test::TempFolder program, sources;
    ProgramFolder folder{program.Path()};
    // Joins the styles folder and the group with "/" and checks nothing, so the refusal tests can
    // point at paths the import must never reach.
    std::string Catalogue(const std::string& group) const { return folder.StylesFolder() + "/" + group; }
};

}  // namespace

TEST(CostumeImport, PicturesOverWhiteForPngMasksFromAlphaWhiteWithoutAlpha) {
    Fixture f;
    const TBitmap32 half = HalfTransparent();
    // The second argument of both encoders chooses whether an alpha channel is written; c.psd and
    // d.psd differ only by that flag.
    test::SaveBytes(f.sources / "a.png", test::EncodePngWithAlpha(half));
    test::SaveBytes(f.sources / "b.png", test::EncodePngWithAlpha(half, false));
    test::SaveBytes(f.sources / "c.psd", test::EncodePsd(half, true));
    test::SaveBytes(f.sources / "d.psd", test::EncodePsd(half, false));
    // A file with neither extension is not counted: every step below reports a count of 4, not 5.
    test::SaveBytes(f.sources / "notes.txt", "not listed");
    CostumeImportSettings settings;
    settings.group = "Мои костюмы";
    settings.quality = 55;
    std::vector<int> seen;
    // The callback runs once per source in sorted order, with the decoded picture for a preview,
    // so the indices arrive as 0 to 3.
    const CostumeImport import = ImportCostumes(f.folder, f.sources.Path(), settings,
                                                [&](const CostumeImportStep& step) {
                                                    EXPECT_EQ(step.count, 4);
                                                    EXPECT_EQ(step.picture.Width(), 16);  // for the preview
                                                    seen.push_back(step.index);
                                                });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(import.Imported(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_TRUE(import.Skipped().empty());
    // With nothing skipped or renamed, the closing message is exactly the done message with
    // nothing appended.
    EXPECT_EQ(import.ClosingMessage(), std::string(kCostumeImportDoneMessage));

    // Each file holds exactly what the writer gives for the expected picture: the
    // chosen quality for the picture, 70 for the mask.
    const std::string dir = f.Catalogue("Мои костюмы");
    test::TempFolder scratch;
    // Byte equality with a file written by WriteImage at the same quality proves the import
    // encodes the expected picture with that writer and adds nothing else.
    auto expectWritten = [&](const std::string& file, const TBitmap32& expected, int quality) {
        const std::string reference = scratch / "reference.jpg";
        WriteImage(expected, reference, quality);
        EXPECT_EQ(test::ReadBytes(dir + "/" + file), test::ReadBytes(reference)) << file;
    };
    TBitmap32 overWhite(16, 8, clWhite32);
    overWhite.FillRect({7, 0, 16, 8}, Color32(0, 0, 255));
    // 100/255 of blue over white keeps 255 − 100 = 155 of red and green, and blue stays 255.
    overWhite.Pixel(7, 0) = Color32(155, 155, 255);  // 100/255 of blue over white
    for (int y = 1; y < 8; ++y) overWhite.Pixel(7, y) = overWhite.Pixel(7, 0);
    TBitmap32 mask(16, 8, clBlack32);
    mask.FillRect({8, 0, 16, 8}, clWhite32);
    // The mask's grey repeats the source alpha: 0 gives black, 255 white, and the soft column 100.
    mask.FillRect({7, 0, 8, 8}, Gray32(100));
    TBitmap32 psdColours = half;
    // Forcing alpha to 255 keeps the red under the transparent half, the colours that an importer
    // keeping the source colours writes.
    for (size_t i = 0; i < psdColours.PixelCount(); ++i) psdColours.Bits()[i] |= 0xFF000000u;
    const TBitmap32 white(16, 8, clWhite32);
    expectWritten("a.jpg", overWhite, 55);        // transparent PNG: white background...
    expectWritten("a.jpg.jpeg", mask, 70);        // ...and black where it was transparent
    expectWritten("b.jpg", psdColours, 55);       // PNG without alpha: as it is,
    expectWritten("b.jpg.jpeg", white, 70);       // white mask
    expectWritten("c.jpg", psdColours, 55);       // PSD: the colours under transparent parts stay
    expectWritten("c.jpg.jpeg", mask, 70);
    // Only the mask of d.jpg is compared: a source without alpha gets a fully white, fully opaque
    // mask.
    expectWritten("d.jpg.jpeg", white, 70);

    // The editor lists the new catalogue at its next opening and loads the costume.
    const CostumeCatalogueList list = ListCostumeCatalogues(f.folder);
    EXPECT_EQ(list.names, std::vector<std::string>{"Мои костюмы"});
    // LoadCostume finds a.jpg.jpeg beside the picture and reads its red as alpha; the margins of 8
    // allow for JPEG rounding at both ends.
    const TBitmap32 costume = LoadCostume(dir + "/a.jpg");
    EXPECT_LE(AlphaOf(costume.Pixel(0, 4)), 8u);
    EXPECT_GE(AlphaOf(costume.Pixel(15, 4)), 247u);
}

TEST(CostumeImport, NamesNumberedOrKeptSortedByNameAndOverwritten) {
    Fixture f;
    test::SaveBytes(f.sources / "Пиджак.psd", test::EncodePsd(TBitmap32(4, 4, Color32(1, 2, 3)), false));
    test::SaveBytes(f.sources / "jacket.v2.PNG", test::EncodePngWithAlpha(TBitmap32(4, 4, Color32(9, 9, 9, 9))));
    // Sources are sorted by name, Latin before Cyrillic here, and the upper-case ".PNG" extension
    // is accepted.
    EXPECT_EQ(ListCostumeSources(f.sources.Path()), (std::vector<std::string>{"jacket.v2.PNG", "Пиджак.psd"}));
    CostumeImportSettings settings;
    settings.group = "Group";
    settings.numbered = true;
    CostumeImport numbered = ImportCostumes(f.folder, f.sources.Path(), settings);
    // Numbered names take the index of the source in the sorted list, not anything from its file
    // name.
    EXPECT_EQ(numbered.Imported(), (std::vector<std::string>{"Template0.jpg", "Template1.jpg"}));
    for (const char* file : {"Template0.jpg", "Template0.jpg.jpeg", "Template1.jpg", "Template1.jpg.jpeg"})
        EXPECT_TRUE(fs::is_regular_file(f.Catalogue("Group") + "/" + file)) << file;
    // Only the last extension is removed, so "a.b.png" keeps its inner full stop.
    EXPECT_EQ(CostumeOutputName("a.b.png", 7, false), "a.b");
    EXPECT_EQ(CostumeOutputName("a.b.png", 7, true), "Template7");

    // A second import into the same group overwrites files of the same names.
    settings.numbered = false;
    EXPECT_EQ(ImportCostumes(f.folder, f.sources.Path(), settings).Imported(),
              (std::vector<std::string>{"jacket.v2.jpg", "Пиджак.jpg"}));
    // The rewritten source is 6 × 5 and red, so width 6 and a red above 190 prove the old
    // Пиджак.jpg was overwritten, not kept.
    test::SaveBytes(f.sources / "Пиджак.psd", test::EncodePsd(TBitmap32(6, 5, Color32(200, 2, 3)), false));
    ImportCostumes(f.folder, f.sources.Path(), settings);
    const TBitmap32 again = ReadImage(f.Catalogue("Group") + "/Пиджак.jpg");
    EXPECT_EQ(again.Width(), 6);
    EXPECT_GT(RedOf(again.Pixel(2, 2)), 190u);
}

TEST(CostumeImport, SourcesGivingTheSameNameInOneRunEachKeepTheirOwnFiles) {
    Fixture f;
    // suit.png and suit.psd both want suit.jpg; "suit (2).png" already has the name the
    // second would take next.
    test::SaveBytes(f.sources / "suit (2).png", test::EncodePngWithAlpha(TBitmap32(4, 4, Color32(0, 0, 250))));
    test::SaveBytes(f.sources / "suit.png", test::EncodePngWithAlpha(TBitmap32(5, 4, Color32(250, 0, 0))));
    test::SaveBytes(f.sources / "suit.psd", test::EncodePsd(TBitmap32(6, 4, Color32(0, 250, 0)), false));
    CostumeImportSettings settings;
    settings.group = "Group";
    CostumeImport import = ImportCostumes(f.folder, f.sources.Path(), settings);
    // The space in "suit (2).png" sorts before the full stop, so that source goes first and takes
    // "suit (2).jpg"; suit.psd then finds both "suit.jpg" and "suit (2).jpg" taken and gets "suit
    // (3).jpg".
    EXPECT_EQ(import.Imported(), (std::vector<std::string>{"suit (2).jpg", "suit.jpg", "suit (3).jpg"}));
    // Only the source that did not get its wanted name is listed as renamed, with both names kept
    // for the closing message.
    ASSERT_EQ(import.Renamed().size(), 1u);
    EXPECT_EQ(import.Renamed()[0].source, "suit.psd");
    EXPECT_EQ(import.Renamed()[0].pictureName, "suit (3).jpg");
    EXPECT_EQ(import.Renamed()[0].wantedName, "suit.jpg");
    // Each picture is its own source's, with its mask beside it.
    struct Written {
        const char* file;
        int width;
    };
    // The widths 4, 5 and 6 identify which source wrote each picture.
    for (const Written& w : {Written{"suit (2).jpg", 4}, Written{"suit.jpg", 5}, Written{"suit (3).jpg", 6}}) {
        EXPECT_EQ(ReadImage(f.Catalogue("Group") + "/" + w.file).Width(), w.width) << w.file;
        EXPECT_TRUE(fs::is_regular_file(f.Catalogue("Group") + "/" + w.file + ".jpeg")) << w.file;
    }
    const std::string message = import.ClosingMessage();
    // An rfind from position 0 tests that the message begins with the done message; the rename
    // details follow it.
    EXPECT_EQ(message.rfind(std::string(kCostumeImportDoneMessage), 0), 0u) << message;
    EXPECT_NE(message.find("suit.psd"), std::string::npos) << message;
    EXPECT_NE(message.find("suit (3).jpg"), std::string::npos) << message;

    // Numbered names never meet; running again gives the same names, overwritten.
    settings.numbered = true;
    // Numbered names are distinct by index, so no rename is ever recorded.
    EXPECT_TRUE(ImportCostumes(f.folder, f.sources.Path(), settings).Renamed().empty());
    settings.numbered = false;
    // The files from the earlier run do not count as clashes: the same names come back and are
    // overwritten.
    EXPECT_EQ(ImportCostumes(f.folder, f.sources.Path(), settings).Imported(), import.Imported());
}

TEST(CostumeImport, GroupNameFromTheChosenFolder) {
    // The group is the last component of the path; a trailing slash is ignored.
    EXPECT_EQ(GroupNameFromFolder("/home/user/Костюмы 2024"), "Костюмы 2024");
    EXPECT_EQ(GroupNameFromFolder("/home/user/Suits/"), "Suits");
    EXPECT_EQ(GroupNameFromFolder("Suits"), "Suits");
    EXPECT_EQ(CostumeImportSettings().group, "Новая группа");
    EXPECT_EQ(CostumeImportSettings().quality, 80);
}

// A name with an inner full stop is accepted for writing but fails IsCostumeCatalogueName, so the
// editor never lists it.
TEST(CostumeImport, AGroupNameWithAFullStopIsWrittenButNotListed) {
    Fixture f;
    test::SaveBytes(f.sources / "a.png", test::EncodePngWithAlpha(HalfTransparent()));
    CostumeImportSettings settings;
    settings.group = "Group.v2";
    ImportCostumes(f.folder, f.sources.Path(), settings);
    EXPECT_TRUE(fs::is_regular_file(f.Catalogue("Group.v2") + "/a.jpg"));
    EXPECT_TRUE(ListCostumeCatalogues(f.folder).names.empty());
}

TEST(CostumeImport, GroupNamesThatLeaveTheCatalogueAreRefusedBeforeWriting) {
    Fixture f;
    test::SaveBytes(f.sources / "a.png", test::EncodePngWithAlpha(HalfTransparent()));
    fs::create_directories(f.folder.StylesFolder());
    // The link points at the sources folder; writing through it would add files there, which the
    // count of 1 below would catch.
    fs::create_directory_symlink(f.sources.Path(), f.Catalogue("Link"));
    // Each name is empty, a dot name, climbs out, contains a separator or a double full stop, or
    // names an existing link; every one must throw before any file is created.
    for (const char* group : {"", ".", "..", "../Docs", "a/b", "a\\b", "a..b", "Link"}) {
        CostumeImportSettings settings;
        settings.group = group;
        EXPECT_THROW(ImportCostumes(f.folder, f.sources.Path(), settings), Error) << group;
    }
    // Nothing was written: Docs/Styles holds only the link, the sources only their file.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.folder.StylesFolder()), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(f.sources.Path()), {}), 1);
    EXPECT_FALSE(fs::exists(f.program / "Docs/a.jpg"));
    // A quality outside the slider and a missing source folder are refused too.
    CostumeImportSettings settings;
    settings.quality = 19;
    // The constructor itself validates, so a quality of 19 throws before any step runs.
    EXPECT_THROW(CostumeImport(f.folder, f.sources.Path(), settings), Error);
    EXPECT_THROW(CostumeImport(f.folder, f.sources / "missing", CostumeImportSettings()), Error);
}

TEST(CostumeImport, UnreadableFilesAreSkippedAndNamedAtTheEnd) {
    Fixture f;
    test::SaveBytes(f.sources / "a.png", "not a picture");
    test::SaveBytes(f.sources / "b.psd", test::EncodePsd(HalfTransparent(), true));
    std::string psd = test::EncodePsd(HalfTransparent(), true);
    // Half the bytes of a valid PSD makes a file that is listed by its extension but fails to
    // decode.
    test::SaveBytes(f.sources / "c.psd", psd.substr(0, psd.size() / 2));  // cut short
    CostumeImportSettings settings;
    settings.group = "Group";
    CostumeImport import(f.folder, f.sources.Path(), settings);
    // Unreadable files are counted: the listing goes by extension, and failures show up only in
    // ImportNext.
    ASSERT_EQ(import.Count(), 3);
    const CostumeImportStep first = import.ImportNext();
    EXPECT_FALSE(first.imported);
    // A failed step carries an error naming its source file and writes nothing for it.
    EXPECT_NE(first.error.find("a.png"), std::string::npos) << first.error;
    EXPECT_TRUE(import.ImportNext().imported);
    EXPECT_FALSE(import.ImportNext().imported);
    EXPECT_TRUE(import.Finished());
    EXPECT_EQ(import.Imported(), std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(import.Skipped(), (std::vector<std::string>{"a.png", "c.psd"}));
    const std::string message = import.ClosingMessage();
    EXPECT_EQ(message.rfind(std::string(kCostumeImportDoneMessage), 0), 0u) << message;
    // Skipped sources are joined with ", " in their listing order after the done message.
    EXPECT_NE(message.find("a.png, c.psd"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(f.Catalogue("Group") + "/a.jpg"));
    EXPECT_FALSE(fs::exists(f.Catalogue("Group") + "/a.jpg.jpeg"));

    // Nothing readable: no success claimed.
    fs::remove(f.sources / "b.psd");
    // With every source unreadable the import still finishes without throwing.
    const CostumeImport none = ImportCostumes(f.folder, f.sources.Path(), settings);
    EXPECT_TRUE(none.Imported().empty());
    // The message must not contain the word for success, since nothing was written.
    EXPECT_EQ(none.ClosingMessage().find("успешно"), std::string::npos) << none.ClosingMessage();
}
