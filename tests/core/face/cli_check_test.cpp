// lixora-cli check and render --check: the check's JSON, its ids in their order and every
// field of each, and exit 0 whatever the verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/cli_runner.h"
#include "core/codecs/codec_test_util.h"
#include "core/codecs/image_io.h"
#include "core/face/face_finder.h"
#include "core/face/photo_check.h"
#include "core/imaging/pixel_ops.h"

using namespace lixora;
using lixora::testing::RunLixoraCli;
using lixora::testing::TempDir;

namespace {

// A number here is an optional minus sign, digits and an optional fraction, or the literal null;
// forms such as "+1" or "1e5" do not match, so the item match fails.
const std::string kNumber = R"((-?[0-9]+(\.[0-9]+)?|null))";
// One item, with its fields in exactly this order: an id of lowercase letters and underscores,
// pass as true, false or null, borderline, value, a unit that may be empty, min, max and a
// non-empty text. An extra or reordered field fails the match.
const std::regex kItem("\\{\"id\":\"([a-z_]+)\",\"pass\":(true|false|null),\"borderline\":(true|false),\"value\":" +
                       kNumber + ",\"unit\":\"[^\"]*\",\"min\":" + kNumber + ",\"max\":" + kNumber +
                       ",\"text\":\"[^\"]+\"\\}");

// Both fields keep the raw JSON text, so pass holds "true", "false" or "null".
struct ItemSeen {
    std::string id, pass;
};

// The check object's verdict and items, each matched against the contract whole.
std::string ReadCheck(const std::string& json, std::vector<ItemSeen>& items) {
    // The verdict must come first and the checks second, with nothing around them. The greedy (.*)
    // takes everything between the first "[" and the last "]".
    const std::regex whole("\\{\"verdict\":\"(pass|fail)\",\"checks\":\\[(.*)\\]\\}");
    std::smatch match;
    // The result is either the verdict or a message naming what failed, so a caller comparing it
    // with "pass" or "fail" prints the reason on a mismatch.
    if (!std::regex_match(json, match, whole)) return "no check object: " + json;
    const std::string verdict = match[1], list = match[2];
    std::string rest = list;
    for (std::smatch item; std::regex_search(rest, item, kItem);) {
        // The first item must start at offset 0 of the rest and each later one at offset 1, which
        // leaves room for the separating comma alone: ",{...}" passes and ", {...}" fails.
        if (item.position(0) != (items.empty() ? 0 : 1)) return "junk between items: " + rest;
        items.push_back({item[1], item[2]});
        rest = item.suffix();
    }
    // An empty checks list leaves rest empty, so the verdict is returned with no items.
    if (!rest.empty()) return "junk after the items: " + rest;
    return verdict;
}

// Gives the "x,y" text that the --eye1, --eye2, --chin and --top options take.
std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

TEST(CliCheck, PrintsEveryItemInOrderAndExitsZeroWhateverTheVerdict) {
    const TempDir folder;
    const std::filesystem::path dir = folder.Path();
    const std::vector<std::string> common = {"--program-dir", LIXORA_PROGRAM_DIR, "check"};

    // The operator's clicks on a card where no face is seen (large enough to hold 300 dpi
    // across the frame): the face items are not
    // measured (pass null), the frame and the background are.
    const std::string card = (dir / "card.png").string();
    WriteImage(TBitmap32(1200, 1600, 0xFFE8E8E8u), card);
    auto run = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "check", card, "--format", "Паспорт РФ", "--eye1",
                             Point(520, 600), "--eye2", Point(680, 600), "--chin", Point(600, 840), "--top",
                             Point(600, 300)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // This keeps the size() - 1 below from wrapping round on an empty output.
    ASSERT_FALSE(run.out.empty());
    std::vector<ItemSeen> items;
    // The substr drops the last character of the output, which is taken to be the line's newline,
    // so the whole-object regex sees the object alone.
    EXPECT_EQ(ReadCheck(run.out.substr(0, run.out.size() - 1), items), "pass");
    ASSERT_EQ(items.size(), kCheckIds.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, kCheckIds[i]);
        // Only these three ids are expected to carry a pass value; every other id must come back
        // with pass null.
        const bool measured = items[i].id == "frame_inside" || items[i].id == "resolution" || items[i].id == "background";
        EXPECT_EQ(items[i].pass != "null", measured) << items[i].id;
    }

    // The same card with a dark background: the verdict fails, the exit is still 0.
    const std::string dark = (dir / "dark.png").string();
    WriteImage(TBitmap32(1200, 1600, 0xFF303030u), dark);
    run = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "check", dark, "--format", "Паспорт РФ", "--eye1",
                        Point(520, 600), "--eye2", Point(680, 600), "--chin", Point(600, 840), "--top", Point(600, 300)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    items.clear();
    EXPECT_EQ(ReadCheck(run.out.substr(0, run.out.size() - 1), items), "fail");

    // Usage: --auto and the clicks exclude each other; an unknown format is named.
    EXPECT_EQ(RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "check", card, "--format", "Паспорт РФ", "--auto",
                            "--eye1", "1,1"})
                  .exitCode,
              2);
    // Exit code 2 is the usage error, given here for an unknown format name.
    EXPECT_EQ(RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "check", card, "--format", "Нет такого", "--auto"})
                  .exitCode,
              2);
}

TEST(CliCheck, RenderAddsTheSameCheckToItsLine) {
    if (!FaceFinderAvailable() || !std::filesystem::exists(kFaceModelPath))
        GTEST_SKIP() << "no face finder in this build or no model at " << kFaceModelPath;
    const TempDir folder;
    const std::filesystem::path dir = folder.Path();
    const TBitmap32 portrait = ReadImage(std::string(LIXORA_SOURCE_DIR) + "/tests/fixtures/portrait.png");
    TBitmap32 padded(portrait.Width(), portrait.Height() + 160, clWhite32);
    DrawOpaque(padded, 0, 160, portrait);
    const std::string photo = (dir / "padded.png").string();
    WriteImage(padded, photo);

    const auto check = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "check", photo, "--format", "Паспорт РФ", "--auto"});
    ASSERT_EQ(check.exitCode, 0) << check.err;
    const auto render = RunLixoraCli({"--program-dir", LIXORA_PROGRAM_DIR, "render", photo, "-o",
                                      (dir / "out.jpg").string(), "--format", "Паспорт РФ", "--auto", "--check"});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const std::string object = check.out.substr(0, check.out.size() - 1);
    // Render's line must hold ,"check": followed by those same bytes and then the closing brace,
    // so the object is the last field of the line.
    EXPECT_NE(render.out.find(",\"check\":" + object + "}"), std::string::npos) << render.out << "\n" << object;
    std::vector<ItemSeen> items;
    const std::string verdict = ReadCheck(object, items);
    EXPECT_TRUE(verdict == "pass" || verdict == "fail") << verdict;
    EXPECT_EQ(items.size(), kCheckIds.size());
}
