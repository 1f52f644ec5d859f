#pragma once
// Where the program's save dialogs start, and the name the print-to-file
// dialog offers. A save dialog starts in the folder of the data file in
// force, else in the folder last chosen in that same dialog, else in the
// home folder: never in the working folder, which for a program started from
// the desktop may be the hidden settings folder.
#include <functional>
#include <string>

namespace vrx {

// The rule on its own: the data file's folder, else the folder last chosen,
// else the home folder; a folder that `isFolder` denies (gone since, or on a
// medium no longer there) is passed over. Empty parts are passed over too.
std::string SaveDialogStartFolder(const std::string& dataFile, const std::string& lastChosenFolder,
                                  const std::string& homeFolder,
                                  const std::function<bool(const std::string&)>& isFolder);

// The data file in force, told by the loader whenever it takes a file.
void SetDialogDataFile(const std::string& path);
// Keeps the folder of the file chosen in the dialog named `dialog` (each
// dialog remembers its own, for the program's run).
void RememberDialogChoice(const std::string& dialog, const std::string& chosenFile);
// Where the dialog named `dialog` starts now: the rule over the data file in
// force, that dialog's last choice and $HOME.
std::string SaveDialogStart(const std::string& dialog);

// A file name made of a printout's title, with `extension` (".pdf") after
// it: the characters that a file name cannot hold or that file systems of
// other systems refuse (/ \ : * ? " < > | and control characters) become
// '_', tabs and line breaks blanks, runs of blanks become one, blanks and dots at the ends go, and a long
// title is cut at a character's boundary. An empty result is "VRX20".
std::string FileNameFromTitle(const std::string& title, const std::string& extension);

} // namespace vrx
