#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "core/error.h"
#include "core/storage/ini_file.h"
#include "storage_test_util.h"

using namespace lixora;
using namespace std::string_literals;
using lixora::test::ReadBytes;
using lixora::test::TempFolder;
using lixora::test::WriteBytes;

namespace {

// Runs `write`, expecting it to fail with the INI layer's message for `path`.
template <typename F>
void ExpectWriteError(const std::string& path, F write) {
    try {
        write();
        ADD_FAILURE() << "no error for " << path;
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
}

}  // namespace

TEST(IniFile, MissingFileSectionOrKeyGivesDefaults) {
    TempFolder dir;
    const IniFile missing(dir / "Confyg.ini");
    EXPECT_EQ(missing.ReadString("Base", "Skin", "OfficeBlack"), "OfficeBlack");
    EXPECT_EQ(missing.ReadInteger("Form", "Window", 10), 10);
    EXPECT_TRUE(missing.ReadBool("Base", "X", true));
    EXPECT_FALSE(missing.SectionExists("Base"));
    EXPECT_TRUE(missing.ReadSections().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "Confyg.ini"));  // reading creates nothing

    WriteBytes(dir / "f.ini", "Width=1\r\n[Base]\r\nWidth=35\r\n[Other]\r\nTop=3\r\n");
    const IniFile ini(dir / "f.ini");
    EXPECT_EQ(ini.ReadInteger("Base", "Width", 47), 35);
    EXPECT_EQ(ini.ReadInteger("Base", "Top", 47), 47);       // key of another section
    EXPECT_EQ(ini.ReadInteger("Nothing", "Width", 47), 47);  // missing section
    EXPECT_EQ(ini.ReadInteger("", "Width", 47), 47);         // keys before any section
}

TEST(IniFile, ValuesAreTrimmedUnquotedAndParsedAsIntegers) {
    struct Case {
        const char* line;
        const char* text;  // ReadString with default "d"
        int number;        // ReadInteger with default -99
    } cases[] = {
        {"K=35", "35", 35},
        {"  K  =   35  ", "35", 35},
        {"K=\t+7\t", "+7", 7},
        {"K=-12", "-12", -12},
        {"K=abc", "abc", -99},
        {"K=12abc", "12abc", -99},
        {"K=1 2", "1 2", -99},
        {"K=", "", -99},
        {"K=0x1F", "0x1F", 31},
        {"K=$10", "$10", 16},
        {"K=2147483647", "2147483647", 2147483647},
        {"K=-2147483648", "-2147483648", -2147483647 - 1},
        {"K=2147483648", "2147483648", -99},
        {"K=99999999999999999999", "99999999999999999999", -99},
        {"K=\"42\"", "42", 42},
        {"K='a b'", "a b", -99},
        {"K=\"a'", "\"a'", -99},  // quotes that do not match stay
        {"K=a=b", "a=b", -99},    // the first '=' splits
        {"K=Сохранение", "Сохранение", -99},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "v.ini", std::string("[S]\r\n") + c.line + "\r\n");
        const IniFile ini(dir / "v.ini");
        EXPECT_EQ(ini.ReadString("S", "K", "d"), c.text) << c.line;
        EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.number) << c.line;
    }
}

TEST(IniFile, NamesMatchWithoutRegardToCase) {
    TempFolder dir;
    WriteBytes(dir / "c.ini", "[паспорт]\r\nширина=5\r\n[ Base ]\r\n Width =6\r\n");
    IniFile ini(dir / "c.ini");
    EXPECT_EQ(ini.ReadInteger("ПАСПОРТ", "Ширина", 0), 5);
    EXPECT_EQ(ini.ReadInteger("base", "WIDTH", 0), 6);
    EXPECT_TRUE(ini.SectionExists("BASE"));
    EXPECT_TRUE(ini.ValueExists("Паспорт", "ШИРИНА"));
    ini.WriteInteger("BASE", "width", 7);  // updates the line as spelled in the file
    EXPECT_EQ(ReadBytes(dir / "c.ini"), "[паспорт]\r\nширина=5\r\n[ Base ]\r\n Width =7\r\n");
}

TEST(IniFile, WriteKeepsEveryOtherLineInPlace) {
    TempFolder dir;
    const std::string path = dir / "Paper.ini";
    WriteBytes(path,
               "; paper catalogue\r\n"
               "[0]\r\n"
               "Name=Лист 10 x 15 см\r\n"
               "; size in mm\r\n"
               "Width = 100\r\n"
               "garbage line\r\n"
               "\r\n"
               "[1]\r\n"
               "Name=A4\r\n");
    IniFile ini(path);
    ini.WriteInteger("0", "Width", 150);   // existing key: the spacing stays
    ini.WriteInteger("0", "Height", 102);  // new key: after the section's last key
    ini.WriteString("2", "Name", "Новая");  // new section: at the end
    ini.WriteInteger("1", "height", 297);
    EXPECT_EQ(ReadBytes(path),
              "; paper catalogue\r\n"
              "[0]\r\n"
              "Name=Лист 10 x 15 см\r\n"
              "; size in mm\r\n"
              "Width = 150\r\n"
              "Height=102\r\n"
              "garbage line\r\n"
              "\r\n"
              "[1]\r\n"
              "Name=A4\r\n"
              "height=297\r\n"
              "[2]\r\n"
              "Name=Новая\r\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(ini.ReadSection("0"), (std::vector<std::string>{"Name", "Width", "Height"}));
}

TEST(IniFile, FirstWriteCreatesAUtf8FileWithCrLf) {
    TempFolder dir;
    const std::string path = dir / "143005.fds";
    IniFile ini(path);
    ini.WriteString("Base", "File", "/photos/Иванов.jpg");
    ini.WriteString("Base", "Action", "Печать");
    EXPECT_EQ(ReadBytes(path), "[Base]\r\nFile=/photos/Иванов.jpg\r\nAction=Печать\r\n");
    EXPECT_EQ(ini.Encoding(), TextEncoding::Utf8);
}

TEST(IniFile, EncodingBomAndLineEndsAreWrittenBackAsRead) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // after WriteString("База", "Имя", "Ёж") and WriteInteger("База", "N", 2)
        TextEncoding encoding;
    } cases[] = {
        {"Windows-1251, CR LF",
         "[\xC1\xE0\xE7\xE0]\r\n\xC8\xEC\xFF=\xCF\xE0\xF1\xEF\xEE\xF0\xF2\r\nN=1\r\n",
         "[\xC1\xE0\xE7\xE0]\r\n\xC8\xEC\xFF=\xA8\xE6\r\nN=2\r\n", TextEncoding::Cp1251},
        {"UTF-8 with BOM, LF", "\xEF\xBB\xBF[База]\nИмя=Паспорт\nN=1\n",
         "\xEF\xBB\xBF[База]\nИмя=Ёж\nN=2\n", TextEncoding::Utf8},
        {"UTF-8, CR, no final line end", "[База]\rИмя=Паспорт", "[База]\rИмя=Ёж\rN=2",
         TextEncoding::Utf8},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir / "e.ini";
        WriteBytes(path, c.before);
        IniFile ini(path);
        EXPECT_EQ(ini.Encoding(), c.encoding) << c.name;
        EXPECT_EQ(ini.ReadString("база", "ИМЯ", ""), "Паспорт") << c.name;
        ini.WriteString("База", "Имя", "Ёж");
        ini.WriteInteger("База", "N", 2);
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    }
}

TEST(IniFile, Cp1251FileTurnsUtf8RatherThanLoseACharacter) {
    TempFolder dir;
    const std::string path = dir / "e.ini";
    WriteBytes(path, "[Base]\r\nBack=\xD4\xEE\xED\r\n");  // "Фон"
    IniFile ini(path);
    ini.WriteString("Base", "Name", "日本");
    EXPECT_EQ(ReadBytes(path), "[Base]\r\nBack=Фон\r\nName=日本\r\n");
    EXPECT_EQ(IniFile(path).ReadString("Base", "Name", ""), "日本");
}

TEST(IniFile, DuplicatesFirstOneWins) {
    TempFolder dir;
    const std::string path = dir / "d.ini";
    WriteBytes(path, "[A]\nK=1\nK=2\n[B]\nK=5\n[a]\nK=3\nL=4\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("A", "K", 0), 1);
    EXPECT_EQ(ini.ReadInteger("A", "L", 0), 0);  // only the first [A] is searched
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"K"}));
    ini.WriteInteger("A", "K", 9);
    EXPECT_EQ(ReadBytes(path), "[A]\nK=9\nK=2\n[B]\nK=5\n[a]\nK=3\nL=4\n");
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    TempFolder dir;
    const std::string path = dir / "x.ini";
    WriteBytes(path, "[A]\r\nK=1\r\nL=2\r\n[B]\r\n; note\r\nK=5\r\n[a]\r\nM=3\r\n");
    IniFile ini(path);
    ini.DeleteKey("a", "k");
    EXPECT_EQ(ReadBytes(path), "[A]\r\nL=2\r\n[B]\r\n; note\r\nK=5\r\n[a]\r\nM=3\r\n");
    ini.EraseSection("A");  // every section of that name
    EXPECT_EQ(ReadBytes(path), "[B]\r\n; note\r\nK=5\r\n");
    ini.DeleteKey("B", "missing");
    ini.EraseSection("missing");
    EXPECT_EQ(ReadBytes(path), "[B]\r\n; note\r\nK=5\r\n");

    IniFile absent(dir / "absent.ini");
    absent.EraseSection("B");
    absent.DeleteKey("B", "K");
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

TEST(IniFile, WriteThroughByDefaultAndOneWriteInABatch) {
    TempFolder dir;
    const std::string path = dir / "Confyg.ini";
    IniFile writer(path);
    const IniFile reader(path);
    writer.WriteInteger("Form", "Width", 800);
    EXPECT_EQ(reader.ReadInteger("Form", "Width", 0), 800);  // seen at once

    writer.BeginUpdate();
    writer.WriteInteger("Form", "Width", 1024);
    writer.WriteInteger("Form", "Height", 768);
    EXPECT_TRUE(writer.HasPendingChanges());
    EXPECT_EQ(writer.ReadInteger("Form", "Width", 0), 1024);
    EXPECT_EQ(reader.ReadInteger("Form", "Width", 0), 800);  // not written yet
    writer.EndUpdate();
    EXPECT_FALSE(writer.HasPendingChanges());
    EXPECT_EQ(ReadBytes(path), "[Form]\r\nWidth=1024\r\nHeight=768\r\n");
    EXPECT_EQ(reader.ReadInteger("Form", "Height", 0), 768);

    // Two objects on one file keep each other's keys, as the Windows functions do.
    IniFile other(path);
    writer.WriteInteger("Base", "Doc", 2);
    other.WriteInteger("Base", "Papera", 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Base", "Doc", -1), 2);
    EXPECT_EQ(IniFile(path).ReadInteger("Base", "Papera", -1), 1);
}

TEST(IniFile, FailedWriteLeavesTheOldFileAndReportsThePath) {
    TempFolder dir;
    // The folder is missing: nothing is created.
    const std::string noFolder = dir / "Presets/Мой.ini";
    IniFile preset(noFolder);
    ExpectWriteError(noFolder, [&] { preset.WriteInteger("Base", "Brig", 50); });
    EXPECT_FALSE(std::filesystem::exists(dir / "Presets"));
    EXPECT_EQ(preset.ReadInteger("Base", "Brig", -1), -1);  // the change is dropped

    // The target is a folder: it stays as it was.
    std::filesystem::create_directory(dir / "folder.ini");
    WriteBytes(dir / "folder.ini/inside", "x");
    IniFile folder(dir / "folder.ini");
    ExpectWriteError(dir / "folder.ini", [&] { folder.WriteString("A", "B", "C"); });
    EXPECT_EQ(ReadBytes(dir / "folder.ini/inside"), "x");

    // The disk fills up halfway: the old file is untouched, and in a batch the changes
    // stay pending so the caller may try again.
    const std::string path = dir / "Confyg.ini";
    const std::string old = "[Base]\r\nSkin=Relax\r\n";
    WriteBytes(path, old);
    IniFile ini(path);
    ini.BeginUpdate();
    ini.WriteString("Base", "Root", std::string(4096, 'x'));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto* previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    ExpectWriteError(path, [&] { ini.EndUpdate(); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(ini.HasPendingChanges());
    ini.UpdateFile();
    EXPECT_EQ(IniFile(path).ReadString("Base", "Root", ""), std::string(4096, 'x'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
        << "no temporary file is left behind";
}

TEST(IniFile, BrokenFilesReadWithDefaults) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    struct Case {
        const char* name;
        std::string content;
        int width;  // ReadInteger("Base", "Width", 47)
    } cases[] = {
        {"binary garbage", garbage, 47},
        {"garbage around a good section", garbage + "\n[Base]\nWidth=35\n" + garbage, 35},
        {"NUL bytes", "[Base]\0\nWid\0th=1\nWidth=3\0\n"s, 47},
        {"lines without '=' or ']'", "[Base\nWidth\n[Base]\nHeight\nWidth=36\n", 36},
        {"a very long line", "[Base]\n" + std::string(3 << 20, 'k') + "\nWidth=37\n", 37},
        {"a very long value", "[Base]\nWidth=" + std::string(1 << 20, '9') + "\n", 47},
        {"only a header", "[", 47},
        {"UTF-16", "\xFF\xFE[\0B\0a\0s\0e\0]\0"s, 47},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir / "broken.ini";
        WriteBytes(path, c.content);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Base", "Width", 47), c.width) << c.name;
        EXPECT_EQ(ini.ReadString("Base", "Back", "-"), "-") << c.name;
        ini.ReadSections();
        // Writing adds its line and keeps the rest byte for byte.
        ini.WriteInteger("Zzz", "Q", 1);
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after.substr(0, c.content.size()), c.content) << c.name;
        EXPECT_EQ(IniFile(path).ReadInteger("Zzz", "Q", 0), 1) << c.name;
    }
}

TEST(IniFile, AnOversizedFileIsNeitherReadNorOverwritten) {
    TempFolder dir;
    const std::string path = dir / "huge.ini";
    WriteBytes(path, "[Base]\nWidth=35\n");
    std::filesystem::resize_file(path, IniFile::kMaxIniFileSize + 1);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Base", "Width", 47), 47);
    ExpectWriteError(path, [&] { ini.WriteInteger("Base", "Width", 1); });
    EXPECT_EQ(std::filesystem::file_size(path), IniFile::kMaxIniFileSize + 1);
}

TEST(IniFile, LineBreaksInWrittenTextCannotSplitTheFile) {
    TempFolder dir;
    const std::string path = dir / "n.ini";
    IniFile ini(path);
    ini.WriteString("Base", "Back", "a\r\n[Evil]\nb");
    EXPECT_EQ(ReadBytes(path), "[Base]\r\nBack=a  [Evil] b\r\n");
    EXPECT_FALSE(ini.SectionExists("Evil"));
}
