// A program folder nobody may write (a copy on a read-only medium, a locked-down
// account): the program starts from it, and closing says which files it could not
// write and leaves them as they were.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>

#include <filesystem>
#include <map>

#include "core/storage/read_only_folder.h"
#include "core/storage/storage_test_util.h"
#include "ui/main/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/workflow/format_page.h"

using namespace lixora;
using namespace lixora::testing;

namespace {

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = test::ReadBytes(entry.path().string());
    return files;
}

}  // namespace

TEST(ReadOnlyProgramFolder, StartsAndClosingNamesTheFilesItCouldNotWrite) {
    TempProgramFolder dir;
    {  // A first run leaves its settings and lists.
        auto form = StartMainWindow(dir);
        form->close();
    }
    const auto before = FilesUnder(dir.Str());
    ASSERT_TRUE(before.count(dir.Str() + "/Confyg.ini"));

    test::ReadOnlyFolder readOnly(dir.Str());
    if (!readOnly.Unavailable().empty()) GTEST_SKIP() << readOnly.Unavailable();
    QString seen;
    {
        auto form = StartMainWindow(dir);
        ASSERT_GT(static_cast<int>(form->Formats()->FormatNames().size()), 1);  // the formats were read
        // Another format chosen: the settings have something to write.
        form->Formats()->ChooseFormatAt(static_cast<int>(form->Formats()->FormatNames().size()) - 1);
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        form->close();
    }
    EXPECT_TRUE(seen.contains("Confyg.ini")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("Recent.lst")) << seen.toStdString();
    EXPECT_EQ(FilesUnder(dir.Str()), before);
}
