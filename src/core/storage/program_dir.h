#pragma once
// The program folder: every data file lives at a fixed place under it. It is the folder of
// the executable in the build tree and the user's own when installed (user_program_folder.h
// decides). Paths use '/' and never end with one. Every builder returns the existing
// file when one matches without regard to case (data copied from Windows), otherwise
// the path as named here, which is where a new file is created.
#include <string>
#include <string_view>

namespace lixora {

class ProgramFolder {
public:
    explicit ProgramFolder(std::string dir);

    // The folder of the running executable (from /proc/self/exe), "." if unknown.
    static std::string ExecutableFolder();
    // A file that ships with the executables (the print helper, the face module): beside
    // the executable in the build tree, under ../lib/lixora when installed. Returns the
    // first that exists, otherwise the path beside the executable.
    static std::string CompanionFile(std::string_view name);
    // The folder set by SetOverride (lixora-cli --program-dir, tests), otherwise the
    // executable's folder.
    static ProgramFolder Current();
    static void SetOverride(std::string dir);
    static void ClearOverride();

    const std::string& Dir() const { return dir_; }
    // Any file or folder under the program folder, e.g. File("Docs/Add/Eyes001.jpg").
    std::string File(std::string_view relative) const;

    std::string ConfigFile() const { return File("Confyg.ini"); }
    std::string RecentList() const { return File("Recent.lst"); }
    std::string ReadyList() const { return File("Ready.lst"); }
    std::string MaketList() const { return File("Maket.lst"); }
    std::string PaperFile() const { return File("Paper.ini"); }
    std::string HelpFile() const { return File("Help.html"); }
    std::string SkinsFolder() const { return File("Skins"); }
    std::string CamPult() const { return File("Remote/CamPult"); }

    std::string DocsFolder() const { return File("Docs"); }
    // Docs/<name>.ini. Names come from the operator: one holding '/' or a NUL cannot
    // name a file and gives lixora::Error.
    std::string FormatFile(std::string_view name) const;
    // Docs/Corners/<n>.jpg, n = 1..5 (the "Corner" value of a format).
    std::string CornerMask(int corner) const;
    std::string AddFolder() const { return File("Docs/Add"); }
    // Docs/Add/Eyes001.jpg, Eyes002.jpg: the example pictures of the eye step.
    std::string EyesExample(int number) const;
    std::string ImagesFolder() const { return File("Docs/Images"); }
    std::string PresetsFolder() const { return File("Docs/Presets"); }
    // Docs/Presets/<name>.ini; names as for FormatFile.
    std::string PresetFile(std::string_view name) const;
    std::string JournalFolder() const { return File("Docs/BD"); }
    // Docs/BD/<day>.
    std::string JournalDayFolder(std::string_view day) const;
    std::string StylesFolder() const { return File("Docs/Styles"); }
    std::string CalibrationTestPhoto() const { return File("Docs/Styles/Testa.jpg"); }

private:
    std::string NamedFile(std::string_view folder, std::string_view name,
                          std::string_view extension) const;
    std::string dir_;
};

}  // namespace lixora
