// lixora-cli print --pdf: the PDF replaces the old file only when the job ended, and a
// failure leaves nothing of the job behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/cli_runner.h"
#include "core/codecs/image_io.h"
#include "core/storage/storage_test_util.h"

using namespace lixora;
using lixora::test::ReadBytes;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;
using lixora::testing::RunLixoraCli;

namespace {
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}
}  // namespace

TEST(CliPrint, PdfReplacesTheOldFileOnlyWhenTheJobEnded) {
    TempFolder dir;
    const std::string picture = dir / "sheet.png";
    WriteImage(TBitmap32(60, 90, Color32(200, 30, 30)), picture);
    const std::string old = dir / "out.pdf";
    WriteBytes(old, "old");
    const auto run = RunLixoraCli({"print", picture, "--pdf", old});
    if (run.err.find("without printing") != std::string::npos) GTEST_SKIP() << "built without the Qt parts";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(old).substr(0, 5), "%PDF-");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"sheet.png", "out.pdf"}));

    // The job runs, then the PDF cannot take the place of a folder of that name: the
    // folder stays as it was and the temporary file is gone.
    const std::string folder = dir / "taken.pdf";
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/inside", "kept");
    const auto failed = RunLixoraCli({"print", picture, "--pdf", folder});
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("taken.pdf"), std::string::npos) << failed.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder + "/inside"), "kept");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"sheet.png", "out.pdf", "taken.pdf"}));
}
