#pragma once
// Handing the shown picture to an image editor of the operator's choice: the picture is
// written as ExtEditTemp755.jpg beside the open photo, exactly as a saved result, and the
// editor is started on it. The editor is a program file, or a desktop entry (.desktop)
// of an installed program whose command line is taken from its "Exec" key.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lixora {

inline constexpr const char* kHandOffFileName = "ExtEditTemp755.jpg";
// The editor path is text of at most this many characters.
inline constexpr int kMaxEditorPathLength = 255;

// The hand-off file for the photo at `photoPath`: ExtEditTemp755.jpg in its folder.
std::string HandOffPath(const std::string& photoPath);

// What a file holds, in 64 bits (its size and an FNV-1a hash of its bytes): the hand-off
// file is told apart from what the program wrote by this, whatever its time stamp says.
// Nothing when the file cannot be read.
std::optional<std::uint64_t> FileFingerprint(const std::string& path);

// The command that opens `file` in `editor`: the program and its arguments, to be
// started without a shell. A program file gets the path as its one argument. A desktop
// entry's Exec line is split as the desktop-entry rules say (double quotes, backslash
// escapes); %f %F %u %U become the path, %% a percent sign, %c the entry's name, the
// other field codes are dropped; a command without a file code gets the path at its
// end. lixora::Error when the entry has no usable command.
std::vector<std::string> EditorCommand(const std::string& editor, const std::string& file);

// Splits a desktop entry's Exec value into arguments and expands its field codes.
std::vector<std::string> ExpandDesktopExec(const std::string& exec, const std::string& file,
                                           const std::string& name = {});

}  // namespace lixora
