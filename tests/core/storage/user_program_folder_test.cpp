#include "core/storage/user_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"
#include "storage_test_util.h"

using namespace lixora;
using lixora::test::ReadBytes;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;
namespace fs = std::filesystem;

namespace {

void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
}

}  // namespace

TEST(UserProgramFolder, DataHomeFollowsTheDesktopRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/anna", "/data/xdg"},
        {nullptr, "/home/anna", "/home/anna/.local/share"},
        {"", "/home/anna/", "/home/anna/.local/share"},
        {"relative/share", "/home/anna", "/home/anna/.local/share"},
    };
    for (const Case& c : cases) EXPECT_EQ(UserDataHome(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Without HOME the password database names the home.
    const std::string fromPasswords = UserDataHome(nullptr, nullptr);
    EXPECT_TRUE(fromPasswords.starts_with('/') && fromPasswords.ends_with("/.local/share")) << fromPasswords;
}

TEST(UserProgramFolder, BuildTreeStaysBesideTheExecutableInstalledGoesHome) {
    TempFolder root;
    fs::create_directories(root / "build/Lixora/Docs");
    const ProgramFolderPlace built = LocateProgramFolder(root / "build/Lixora", root / "home/.local/share");
    EXPECT_EQ(built.folder, root / "build/Lixora");
    EXPECT_EQ(built.shipped, "");

    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/lixora/Docs");
    const ProgramFolderPlace installed = LocateProgramFolder(root / "usr/bin", root / "home/.local/share");
    EXPECT_EQ(installed.folder, root / "home/.local/share/Lixora");
    EXPECT_EQ(installed.shipped, root / "usr/share/lixora");
}

// The life of a user's folder over two versions of the installation: the first start
// copies everything; the next version's new and changed files arrive, except where the
// user edited or deleted a file; the user's own files are never touched.
TEST(UserProgramFolder, SyncKeepsWhatTheUserChangedAndAddsWhatIsNew) {
    TempFolder root;
    const std::string shipped = root / "share", mine = root / "mine";
    Put(shipped + "/Docs/Паспорт РФ.ini", "v1 passport");
    Put(shipped + "/Docs/Виза.ini", "v1 visa");
    Put(shipped + "/Paper.ini", "v1 paper");
    Put(shipped + "/Docs/Styles/Костюмы/Синий.jpg", "v1 suit");
    Put(shipped + "/lixora", "a program beside the data");
    fs::permissions(shipped + "/lixora", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(mine);

    ShippedDataSync first = SyncShippedData(shipped, mine);
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(ReadBytes(mine + "/Docs/Styles/Костюмы/Синий.jpg"), "v1 suit");
    EXPECT_FALSE(fs::exists(mine + "/lixora"));
    EXPECT_EQ(SyncShippedData(shipped, mine).added, 0);  // nothing new: nothing done

    Put(mine + "/Docs/Паспорт РФ.ini", "edited by the user");
    fs::remove(mine + "/Paper.ini");
    Put(mine + "/Docs/Свой.ini", "the user's own");

    Put(shipped + "/Docs/Паспорт РФ.ini", "v2 passport, longer");
    Put(shipped + "/Docs/Виза.ini", "v2 visa, longer");
    Put(shipped + "/Paper.ini", "v2 paper, longer");
    Put(shipped + "/Docs/Новый.ini", "v2 new format");
    ShippedDataSync second = SyncShippedData(shipped, mine);
    EXPECT_EQ(second.added, 1);
    EXPECT_EQ(second.updated, 1);
    EXPECT_EQ(ReadBytes(mine + "/Docs/Паспорт РФ.ini"), "edited by the user");
    EXPECT_EQ(ReadBytes(mine + "/Docs/Виза.ini"), "v2 visa, longer");
    EXPECT_FALSE(fs::exists(mine + "/Paper.ini"));
    EXPECT_EQ(ReadBytes(mine + "/Docs/Новый.ini"), "v2 new format");
    EXPECT_EQ(ReadBytes(mine + "/Docs/Свой.ini"), "the user's own");
    EXPECT_EQ(ReadBytes(mine + "/Docs/Styles/Костюмы/Синий.jpg"), "v1 suit");

    // A later version must not take back an edit once it has been kept.
    Put(shipped + "/Docs/Паспорт РФ.ini", "v3 passport, longer still");
    EXPECT_EQ(SyncShippedData(shipped, mine).updated, 0);
    EXPECT_EQ(ReadBytes(mine + "/Docs/Паспорт РФ.ini"), "edited by the user");
}

TEST(UserProgramFolder, SyncUsesFoldersBroughtFromWindowsWhateverTheirCase) {
    TempFolder root;
    const std::string shipped = root / "share", mine = root / "mine";
    Put(shipped + "/Docs/Corners/1.jpg", "shipped corner");
    Put(shipped + "/Docs/Виза.ini", "shipped visa");
    Put(mine + "/docs/corners/1.JPG", "the user's corner");

    EXPECT_EQ(SyncShippedData(shipped, mine).added, 1);
    EXPECT_EQ(ReadBytes(mine + "/docs/corners/1.JPG"), "the user's corner");
    EXPECT_EQ(ReadBytes(mine + "/docs/Виза.ini"), "shipped visa");
    EXPECT_FALSE(fs::exists(mine + "/Docs"));
}

TEST(UserProgramFolder, PrepareSeedsTheFolderOrSaysWhyItCannot) {
    TempFolder root;
    Put(root / "usr/share/lixora/Docs/Виза.ini", "visa");
    const ProgramFolder folder = PrepareProgramFolder({root / "home/Lixora", root / "usr/share/lixora"});
    EXPECT_EQ(ReadBytes(folder.FormatFile("Виза")), "visa");

    // A home that cannot hold the folder (here a file stands in its way, which even the
    // superuser cannot get past) is a message naming the folder.
    WriteBytes(root / "blocked", "");
    for (const ProgramFolderPlace& place : {ProgramFolderPlace{root / "blocked/Lixora", root / "usr/share/lixora"},
                                            ProgramFolderPlace{"", root / "usr/share/lixora"}}) {
        try {
            PrepareProgramFolder(place);
            ADD_FAILURE() << "no error for " << place.folder;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(place.folder.empty() ? "HOME" : place.folder), std::string::npos)
                << e.what();
        }
    }
}
