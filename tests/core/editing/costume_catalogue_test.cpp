// The costume catalogue as the editor lists it on every opening, and a costume loaded
// with its mask.
#include "core/editing/costume_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(fs::path(p).filename().string());
    return names;
}

}  // namespace

TEST(CostumeCatalogue, NamesWithoutExtensionOfThreeCharactersTheFourthSelected) {
    test::TempFolder dir;
    const ProgramFolder program(dir.Path());
    const std::string styles = program.StylesFolder();
    for (const char* folder : {"Ab", "Abc", "Бвг", "Группа.v2", "Мужские костюмы"}) fs::create_directories(styles + "/" + folder);
    test::WriteBytes(styles + "/Plain", "not a folder");  // a file without an extension
    WriteImage(TBitmap32(4, 4, clWhite32), styles + "/Testa.jpg");
    WriteImage(TBitmap32(4, 4, clWhite32), styles + "/Abc/Костюм.jpg");

    // Three catalogues: none selected, the thumbnails come from the root's pictures.
    CostumeCatalogueList list = ListCostumeCatalogues(program);
    EXPECT_EQ(list.names, (std::vector<std::string>{"Abc", "Бвг", "Мужские костюмы"}));
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(Names(ListCostumePictures(program, list)), std::vector<std::string>{"Testa.jpg"});

    // A catalogue made since the last opening is listed at the next one; with four the
    // fourth is selected.
    fs::create_directories(styles + "/Форма");
    list = ListCostumeCatalogues(program);
    ASSERT_EQ(list.names.size(), 4u);
    EXPECT_EQ(list.SelectedName(), "Форма");
    // The operator's choice is kept from one opening to the next while it exists.
    list = ListCostumeCatalogues(program, "Abc");
    EXPECT_EQ(list.SelectedName(), "Abc");
    EXPECT_EQ(Names(ListCostumePictures(program, list)), std::vector<std::string>{"Костюм.jpg"});
    fs::remove_all(styles + "/Abc");
    EXPECT_EQ(ListCostumeCatalogues(program, "Abc").selected, -1);  // three again: none
    // No Docs/Styles at all: nothing listed, nothing thrown.
    test::TempFolder empty;
    EXPECT_TRUE(ListCostumeCatalogues(ProgramFolder(empty.Path())).names.empty());
    EXPECT_TRUE(ListCostumePictures(ProgramFolder(empty.Path()), {}).empty());
}

TEST(CostumeCatalogue, IsCatalogueName) {
    struct Case {
        const char* name;
        bool listed;
    } cases[] = {{"Abc", true}, {"Ab", false}, {"Жен", true}, {"Же", false}, {"Group.v2", false},
                 {"Abc.", true}, {".hidden", false}, {"...", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsCostumeCatalogueName(c.name), c.listed) << c.name;
}

TEST(CostumeCatalogue, PicturesAreJpgFilesMasksAreNot) {
    test::TempFolder dir;
    for (const char* name : {"b.jpg", "a.jpg", "a.jpg.jpeg", "C.JPG", "d.png", "e.jpeg"}) test::WriteBytes(dir / name, "x");
    EXPECT_EQ(Names(ListCostumePicturesIn(dir.Path())), (std::vector<std::string>{"a.jpg", "b.jpg", "C.JPG"}));
    // Thumbnails are 120 pixels wide and keep the proportions; a broken file is an error.
    WriteImage(TBitmap32(600, 640, Color32(10, 20, 30)), dir / "big.jpg");
    const TBitmap32 thumbnail = CostumeThumbnail(dir / "big.jpg");
    EXPECT_EQ(thumbnail.Width(), 120);
    EXPECT_EQ(thumbnail.Height(), 128);
    EXPECT_THROW(CostumeThumbnail(dir / "a.jpg"), Error);
}

TEST(CostumeCatalogue, MaskRedIsAlphaStretchedWhenOfAnotherSizeAndRequired) {
    test::TempFolder dir;
    TBitmap32 picture(8, 6, Color32(10, 200, 30));
    const std::string path = dir / "Костюм.jpg";
    WriteImage(picture, path);
    // Red is the opacity; green and blue of the mask do not count.
    TBitmap32 mask(8, 6, Color32(255, 0, 0));
    mask.FillRect({0, 0, 4, 6}, Color32(0, 255, 255));
    WriteImage(mask, path + ".jpeg");
    TBitmap32 costume = LoadCostume(path);
    ASSERT_EQ(costume.Width(), 8);
    EXPECT_LE(AlphaOf(costume.Pixel(0, 0)), 3u);
    EXPECT_GE(AlphaOf(costume.Pixel(7, 5)), 252u);
    EXPECT_EQ(costume.Pixel(5, 3) & 0xFFFFFFu, ReadImage(path).Pixel(5, 3) & 0xFFFFFFu);

    // A mask of half the size is stretched over the picture.
    TBitmap32 small(4, 3, clWhite32);
    small.FillRect({0, 0, 2, 3}, clBlack32);
    costume = CombineCostumeWithMask(picture, small);
    EXPECT_EQ(AlphaOf(costume.Pixel(0, 2)), 0u);
    EXPECT_EQ(AlphaOf(costume.Pixel(7, 2)), 255u);

    // A mask named with another case of ".jpeg" is found.
    fs::rename(path + ".jpeg", path + ".JPEG");
    EXPECT_NO_THROW(LoadCostume(path));
    // No mask: refused with a message naming the missing file.
    fs::remove(path + ".JPEG");
    try {
        LoadCostume(path);
        FAIL() << "a costume without a mask was loaded";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Костюм.jpg.jpeg"), std::string::npos) << e.what();
    }
}
