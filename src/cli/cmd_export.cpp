// export IN -o OUT (--format NAME | --pixels WxH [--max-kb N]): the photo for an online
// application, as "Сохранить для электронной подачи…" writes it.
#include <filesystem>

#include "cli/commands.h"
#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/web_export.h"
#include "core/storage/program_dir.h"
#include "core/workflow/doc_format.h"

namespace lixora::cli {

namespace {

// Exactly one of --format and --pixels must be given. Comparing the two Has results rejects both
// "both" and "neither" in one test. With a format, its file supplies the size and limit, so
// --max-kb is refused. With --pixels, each side must be at most kWebPixelsMax and the byte limit
// is KB × 1024. For example, --max-kb 500 gives 512000 bytes. Without --max-kb, maxBytes keeps
// WebTarget's default.
WebTarget TargetFromArguments(const CommandContext& context, const ParsedArgs& parsed) {
    const bool byFormat = parsed.Has("--format");
    if (byFormat == parsed.Has("--pixels")) throw UsageError("give either --format or --pixels");
    if (byFormat) {
        if (parsed.Has("--max-kb")) throw UsageError("--max-kb goes with --pixels; a format has its own limit");
        const std::string& name = parsed.Required("--format");
        return WebTargetFor(LoadDocFormat(FormatFileOption(context.programDir, name)));
    }
    WebTarget target;
    std::tie(target.width, target.height) = parsed.GetSize("--pixels");
    if (target.width > kWebPixelsMax || target.height > kWebPixelsMax)
        throw UsageError("--pixels: each side is at most " + std::to_string(kWebPixelsMax));
    // The cast to long long comes before the multiplication, so a large KB count is not multiplied
    // in int.
    if (parsed.Has("--max-kb")) target.maxBytes = static_cast<long long>(parsed.Int("--max-kb")) * 1024;
    return target;
}

// Every usage check comes before the photo is decoded: the output extension, then the target. A
// bad command line therefore fails fast and never reads IN. ExportWebJpeg writes OUT itself; this
// function only reports what it chose.
int RunExport(const CommandContext& context, const ParsedArgs& parsed) {
    parsed.ExpectPositional(1, "input file IN");
    const std::string& input = parsed.positional[0];
    const std::string& output = parsed.Required("-o");
    // Only the extension of OUT is tested, through FormatFromExtension. Any name that does not map
    // to Jpeg is a usage error.
    if (FormatFromExtension(output) != ImageFormat::Jpeg) throw UsageError("-o: OUT must be a .jpg or .jpeg file");
    const WebTarget target = TargetFromArguments(context, parsed);

    const TBitmap32 photo =
        ReportingOutOfMemory("Не удалось прочитать изображение " + input, [&] { return ReadImage(input); });
    const WebJpeg result = ExportWebJpeg(photo, target, output);
    // "bytes" is the size of the encoded JPEG held in the result, widened to long long for
    // JsonLine.
    JsonLine()
        .Add("width", result.width)
        .Add("height", result.height)
        .Add("bytes", static_cast<long long>(result.bytes.size()))
        .Add("quality", result.quality)
        .Add("subsampling", SubsamplingName(result.sampling))
        .Print();
    return kExitOk;
}

}  // namespace

// The quality search range quoted in the description and the results text comes from
// kLowestWebQuality, so the help follows the constant.
Command ExportCommand() {
    return {.name = "export",
            .summary = "write a photo for an online application: exact pixel size, a file-size limit",
            .operands = "IN",
            .options = {{.name = "-o",
                         .argument = "OUT",
                         .help = "output JPEG file (.jpg or .jpeg)",
                         .occurs = Occurs::Required},
                        {.name = "--format",
                         .argument = "NAME",
                         .help = "document format, the file Docs/NAME.ini of the program folder: its\n"
                                 "\"WebWidth\" × \"WebHeight\" and \"WebMaxKB\" (without them its 300 dpi size, no limit)",
                         .usage = "(--format NAME | --pixels WxH [--max-kb N])"},
                        {.name = "--pixels", .argument = "WxH", .help = "the pixel size, instead of a format", .usage = "-"},
                        {.name = "--max-kb",
                         .argument = "N",
                         .help = "with --pixels: the file's limit in KB of 1024 bytes ({range}); none when not given",
                         .range = IntRange{1, kWebMaxKBMax},
                         .usage = "-"}},
            .description =
                "Reads IN and writes OUT for an online application: resampled to the pixel size (area\n"
                "averaging when reducing), a baseline JPEG without metadata (a JFIF header at 300 dpi; no\n"
                "EXIF, no thumbnail), at the highest quality whose file is at most the limit. The quality\n"
                "is searched from " + std::to_string(kLowestWebQuality) +
                " to 100 with colour at full (4:4:4) and at half resolution (4:2:0);\n"
                "the higher quality wins, 4:4:4 on a tie. OUT is written to a temporary file and renamed.\n",
            .results = "Prints {\"width\":W,\"height\":H,\"bytes\":B,\"quality\":Q,\"subsampling\":\"4:4:4\"|\"4:2:0\"}.\n"
                       "When no quality from " + std::to_string(kLowestWebQuality) +
                       " up fits the limit: exit 1, no file written.\n",
            .run = RunExport};
}

}  // namespace lixora::cli
