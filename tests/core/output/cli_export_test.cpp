// lixora-cli export, run as a separate process: the JSON line, the file, the refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"

using namespace lixora;
using namespace lixora::testing;

TEST(CliExport, WritesTheFormatsWebPhotoOrRefusesWithoutAFile) {
    TempDir dir;
    const std::string portrait = std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png";
    const std::string visa = dir.File("visa.jpg");
    const CliRun run = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "export", portrait, "-o", visa, "--format", "Виза США"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = ReadBytes(visa);
    EXPECT_LE(bytes.size(), 240u * 1024);
    const ImageInfo info = ReadImageInfo(visa);
    EXPECT_EQ(info.width, 600);
    EXPECT_EQ(info.height, 600);
    EXPECT_NE(run.out.find("{\"width\":600,\"height\":600,\"bytes\":" + std::to_string(bytes.size()) + ",\"quality\":"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(",\"subsampling\":\"4:4:4\"}\n") || run.out.ends_with(",\"subsampling\":\"4:2:0\"}\n"))
        << run.out;

    // A size of one's own, within a limit; then a limit nothing meets: exit 1, no file.
    const std::string small = dir.File("small.jpg");
    const CliRun sized = RunLixoraCli({"export", portrait, "-o", small, "--pixels", "300x400", "--max-kb", "30"});
    ASSERT_EQ(sized.exitCode, 0) << sized.err;
    EXPECT_LE(ReadBytes(small).size(), 30u * 1024);
    EXPECT_EQ(ReadImageInfo(small).height, 400);
    const std::string none = dir.File("none.jpg");
    const CliRun refused = RunLixoraCli({"export", portrait, "-o", none, "--pixels", "600x600", "--max-kb", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(std::filesystem::exists(none));

    // Usage errors: both or neither of --format and --pixels, a limit beside a format, not a JPEG.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", portrait, "-o", none},
          {"export", portrait, "-o", none, "--format", "Виза США", "--pixels", "600x600"},
          {"export", portrait, "-o", none, "--format", "Виза США", "--max-kb", "100"},
          {"export", portrait, "-o", dir.File("a.png"), "--pixels", "600x600"}})
        EXPECT_EQ(RunLixoraCli(args).exitCode, 2) << args.back();
}
