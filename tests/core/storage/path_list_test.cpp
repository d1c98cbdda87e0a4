#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"
#include "core/storage/path_list.h"
#include "storage_test_util.h"

using namespace lixora;
using lixora::test::ReadBytes;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;

namespace {
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> list;
    for (int i = count; i >= 1; --i) list.push_back("/photos/" + std::to_string(i) + ".jpg");
    return list;  // newest (highest number) first
}
}  // namespace

TEST(RecentList, AddFollowsTheInsertRule) {
    std::vector<std::string> list = {"/b.jpg", "/a.jpg"};
    AddToRecentList("/a.jpg", list);  // present: nothing moves
    EXPECT_EQ(list, (std::vector<std::string>{"/b.jpg", "/a.jpg"}));
    AddToRecentList("/A.jpg", list);  // comparison is case-sensitive
    EXPECT_EQ(list, (std::vector<std::string>{"/A.jpg", "/b.jpg", "/a.jpg"}));

    list = Numbered(15);
    AddToRecentList("/photos/16.jpg", list);  // the sixteenth drops the oldest
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), "/photos/16.jpg");
    EXPECT_EQ(list.back(), "/photos/2.jpg");

    list = Numbered(20);  // a list file longer than the program writes
    AddToRecentList("/photos/5.jpg", list);
    EXPECT_EQ(list, Numbered(20));
    AddToRecentList("/photos/new.jpg", list);
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[1], "/photos/20.jpg");
    EXPECT_EQ(list.back(), "/photos/7.jpg");
}

TEST(RecentList, LoadsAnyLineEndAndSkipsBlankLines) {
    TempFolder dir;
    EXPECT_TRUE(PathList::Load(dir / "Recent.lst").entries.empty());  // missing file
    WriteBytes(dir / "Recent.lst", "/a b.jpg\r\n\r\n  \r\n/c.jpg\n/d.jpg\r/e.jpg");
    EXPECT_EQ(PathList::Load(dir / "Recent.lst").entries,
              (std::vector<std::string>{"/a b.jpg", "/c.jpg", "/d.jpg", "/e.jpg"}));
    WriteBytes(dir / "Empty.lst", "");
    EXPECT_TRUE(PathList::Load(dir / "Empty.lst").entries.empty());
}

TEST(RecentList, SavesNewestFirstWithCrLfInTheEncodingItWasReadIn) {
    TempFolder dir;
    PathList fresh;
    fresh.Add("/фото/1.jpg");
    fresh.Add("/фото/2.jpg");
    fresh.Save(dir / "Ready.lst");
    EXPECT_EQ(ReadBytes(dir / "Ready.lst"), "/фото/2.jpg\r\n/фото/1.jpg\r\n");

    // A list written on Windows: "C:\Фото\1.jpg" in Windows-1251.
    const std::string windows = "C:\\\xD4\xEE\xF2\xEE\\1.jpg\r\n";
    WriteBytes(dir / "Maket.lst", windows);
    PathList list = PathList::Load(dir / "Maket.lst");
    EXPECT_EQ(list.encoding, TextEncoding::Cp1251);
    ASSERT_EQ(list.entries, (std::vector<std::string>{"C:\\Фото\\1.jpg"}));
    list.Save(dir / "Maket.lst");
    EXPECT_EQ(ReadBytes(dir / "Maket.lst"), windows);
    list.Add("/Лист.jpg");
    list.Save(dir / "Maket.lst");
    EXPECT_EQ(ReadBytes(dir / "Maket.lst"), "/\xCB\xE8\xF1\xF2.jpg\r\n" + windows);
    // A path Windows-1251 cannot hold makes the list UTF-8 instead of damaging it.
    list.Add("/写真.jpg");
    list.Save(dir / "Maket.lst");
    EXPECT_EQ(PathList::Load(dir / "Maket.lst").entries,
              (std::vector<std::string>{"/写真.jpg", "/Лист.jpg", "C:\\Фото\\1.jpg"}));

    WriteBytes(dir / "Bom.lst", "\xEF\xBB\xBF/a.jpg\n");
    PathList bom = PathList::Load(dir / "Bom.lst");
    bom.Add("/b.jpg");
    bom.Save(dir / "Bom.lst");
    EXPECT_EQ(ReadBytes(dir / "Bom.lst"), "\xEF\xBB\xBF/b.jpg\r\n/a.jpg\r\n");

    PathList odd;
    odd.entries = {"/a.jpg", "", "/b\nc.jpg", "/d.jpg"};  // cannot be stored one per line
    odd.Save(dir / "Odd.lst");
    EXPECT_EQ(ReadBytes(dir / "Odd.lst"), "/a.jpg\r\n/d.jpg\r\n");
}

TEST(RecentList, FailuresNameTheFileAndKeepTheOldOne) {
    TempFolder dir;
    PathList list;
    list.Add("/a.jpg");
    EXPECT_THROW(list.Save(dir / "missing/Recent.lst"), Error);
    std::filesystem::create_directory(dir / "Ready.lst");
    try {
        list.Save(dir / "Ready.lst");
        ADD_FAILURE() << "a folder was overwritten";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "Ready.lst"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Ready.lst"));
    EXPECT_THROW(PathList::Load(dir / "Ready.lst"), Error);
}
