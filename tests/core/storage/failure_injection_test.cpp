// Failures from outside the program, injected: a disk that fills up while a file that
// matters is saved, and a folder the program may not write. Each time the old file stays
// as it was, no partial or temporary file is left, and the error names the file.
//
// The full disk is a small tmpfs mounted for the test, which needs root (or the right
// to mount); elsewhere those tests are skipped and say why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "core/codecs/image_io.h"
#include "core/error.h"
#include "core/output/journal.h"
#include "core/output/save_result.h"
#include "core/storage/program_dir.h"
#include "core/storage/read_only_folder.h"
#include "core/storage/storage_test_util.h"
#include "core/tonal/presets.h"
#include "core/workflow/doc_format.h"
#include "core/workflow/program_settings.h"

namespace fs = std::filesystem;

namespace lixora {
namespace {

// A tmpfs of `kilobytes` mounted on a fresh folder for the test's lifetime.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        if (::geteuid() != 0) {
            why_ = "needs root to mount a small tmpfs";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    // Empty when the disk is there; otherwise why it is not.
    const std::string& Unavailable() const { return why_; }
    std::string File(const std::string& relative) const { return dir_ / relative; }

    // Takes every byte left: a filler file grows until the disk says it is full.
    void Fill() const {
        FILE* f = std::fopen((dir_ / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        while (std::fwrite("x", 1, 1, f) == 1) {
        }
        std::fclose(f);
    }

    // Every file under the disk with its bytes (the filler only by name).
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
            const std::string relative = fs::relative(entry.path(), dir_.Path()).string();
            files[relative] = entry.is_regular_file() && relative != "filler" ? test::ReadBytes(entry.path()) : "";
        }
        return files;
    }

private:
    test::TempFolder dir_;
    bool mounted_ = false;
    std::string why_;
};

TBitmap32 Noise(int width, int height) {
    TBitmap32 image(width, height);
    uint32_t seed = 12345;
    for (size_t i = 0; i < image.PixelCount(); ++i) image.Bits()[i] = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    return image;
}

struct Save {
    const char* what;
    std::string file;                   // the file the save replaces (relative to the disk)
    std::function<void(int version)> write;  // writes version 1 (before the disk fills) or 2
};

TEST(FailureInjection, AFullDiskLeavesEveryOldFileIntactAndNoPartialFile) {
    SmallDisk disk(2048);
    if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
    const ProgramFolder program(disk.File("Lixora"));
    fs::create_directories(program.JournalFolder());
    fs::create_directories(program.PresetsFolder());
    const JournalTime when{2026, 12, 12, 14, 30, 5};

    const std::vector<Save> saves = {
        {"a result", "result.jpg",
         [&](int v) { WriteSavedResult(Noise(v == 1 ? 40 : 600, v == 1 ? 50 : 800), disk.File("result.jpg"), 1); }},
        {"a sheet", "sheet.tif",
         [&](int v) { WriteSavedResult(Noise(v == 1 ? 30 : 1240, v == 1 ? 20 : 1754), disk.File("sheet.tif"), 3); }},
        {"a preset", "Lixora/Docs/Presets/Тёплый.ini",
         [&](int v) {
             AdjustmentSettings s;
             s.brig = v == 1 ? 60 : 70;
             SavePresetFile(program, "Тёплый", s);
         }},
        {"a format", "Lixora/Docs/Паспорт.ini",
         [&](int v) {
             DocFormat f;
             f.width = v == 1 ? 35 : 40;
             f.background = std::string(v == 1 ? 10 : 3000, 'b');
             SaveDocFormat(program.FormatFile("Паспорт"), f);
         }},
        {"Confyg.ini", "Lixora/Confyg.ini",
         [&](int v) {
             ProgramSettings s;
             s.doc = v;
             s.path = std::string(v == 1 ? 10 : 3000, 'p');
             SaveProgramSettings(program.ConfigFile(), s);
         }},
        {"a journal record", "Lixora/Docs/BD/12.12.2026/143005.fds",
         [&](int v) { AddJournalRecord(program, {"/photos/a.jpg", "Паспорт", v, kJournalActionSave}, when); }},
    };
    for (const Save& save : saves) save.write(1);
    disk.Fill();
    const auto before = disk.Contents();
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        try {
            save.write(2);
            ADD_FAILURE() << "saved on a full disk";
        } catch (const Error& e) {
            const std::string message = e.what();
            // The message names the file (a journal record: the file it was to be).
            const std::string named = save.file.substr(0, save.file.rfind('/') + 1);
            EXPECT_NE(message.find(disk.File(named.empty() ? save.file : named)), std::string::npos) << message;
        }
        EXPECT_EQ(disk.Contents(), before) << "an old file changed, or a partial file was left";
    }
}

TEST(FailureInjection, AReadOnlyProgramFolderIsReadAndRefusesWritesByName) {
    test::TempFolder dir;
    const ProgramFolder program(dir.Path());
    fs::create_directories(program.JournalFolder());
    ProgramSettings settings;
    settings.doc = 3;
    SaveProgramSettings(program.ConfigFile(), settings);
    DocFormat format;
    format.width = 35;
    SaveDocFormat(program.FormatFile("Паспорт"), format);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file()) before[entry.path()] = test::ReadBytes(entry.path());

    test::ReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Unavailable().empty()) GTEST_SKIP() << readOnly.Unavailable();
    // Starting reads: it all works.
    EXPECT_EQ(LoadProgramSettings(program.ConfigFile()).doc, 3);
    EXPECT_EQ(LoadDocFormat(program.FormatFile("Паспорт")).width, 35);
    // Closing writes: each write fails with the file's name, nothing changes.
    settings.doc = 4;
    const std::vector<std::pair<std::string, std::function<void()>>> writes = {
        {program.ConfigFile(), [&] { SaveProgramSettings(program.ConfigFile(), settings); }},
        {program.FormatFile("Паспорт"), [&] { SaveDocFormat(program.FormatFile("Паспорт"), DocFormat{}); }},
        {program.PresetsFolder(), [&] { SavePresetFile(program, "Новый", AdjustmentSettings{}); }},
        {program.JournalFolder(), [&] { AddJournalRecord(program, {"", "Паспорт", 6, kJournalActionPrint}, {}); }},
        {dir / "result.jpg", [&] { WriteSavedResult(Noise(20, 20), dir / "result.jpg", 1); }},
    };
    for (const auto& [file, write] : writes) {
        SCOPED_TRACE(file);
        try {
            write();
            ADD_FAILURE() << "written into a read-only folder";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file()) after[entry.path()] = test::ReadBytes(entry.path());
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace lixora
