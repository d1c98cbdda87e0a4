#pragma once
// Where the program folder is for a run. Run from where it was built, the program keeps
// its data beside the executable, as always. Installed, the executable's folder belongs
// to the system: every user gets a program folder of their own in the desktop's data
// folder ($XDG_DATA_HOME/Lixora), seeded from the installation's data on the first start
// and given the files a later version ships, without touching what the user changed.
#include <string>

#include "core/storage/program_dir.h"

namespace lixora {

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, otherwise
// $HOME/.local/share (the home from the password database when HOME is unset or
// relative). Arguments are the variables' values, null when unset. Empty when no home
// is known at all.
std::string UserDataHome(const char* xdgDataHome, const char* home);

struct ProgramFolderPlace {
    std::string folder;   // where the program reads and writes
    std::string shipped;  // the installation's data to bring into `folder`; empty when
                          // `folder` is the installation itself
};

// For an executable in `executableFolder`: installed (the installation's data found in
// ../share/lixora, or the executable's folder not writable, its data then beside it)
// gives `dataHome`/Lixora; otherwise the executable's folder itself.
ProgramFolderPlace LocateProgramFolder(const std::string& executableFolder, const std::string& dataHome);

struct ShippedDataSync {
    int added = 0;    // files copied because the user had none
    int updated = 0;  // files the user had as an earlier version shipped them, replaced
};

// Brings the installation's files from `shipped` into `folder`. A file the user has never
// had is copied; a file still exactly as an earlier version shipped it is replaced by the
// new one; a file the user edited or deleted stays as it is, and so do the user's own.
// Names are matched without regard to case (folders brought over from Windows). What
// was shipped is remembered in `folder`/.shipped; when the installation has not changed
// since, nothing is read. Every file is written through a temporary file and a rename.
// Throws lixora::Error when a file cannot be read or written.
ShippedDataSync SyncShippedData(const std::string& shipped, const std::string& folder);

// Makes `place` ready: creates the folder, brings the installation's data into it and
// checks that it takes new files. Throws lixora::Error with a message for the user,
// naming the folder and the reason (a read-only or full home folder, no home at all).
ProgramFolder PrepareProgramFolder(const ProgramFolderPlace& place);

// PrepareProgramFolder for the running executable and the user's environment.
ProgramFolder PrepareProgramFolder();

}  // namespace lixora
