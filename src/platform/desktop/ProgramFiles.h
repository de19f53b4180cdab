#pragma once

#include <QString>

// Where the program's own files are, found from where the program is. Once
// installed (`cmake --install`: <prefix>/bin/brimvale), its resources are in
// <prefix>/share/brimvale and its icon is in the desktop's icon theme; in the
// build tree, the resources are the folder `resources` beside the program
// (the icon among them). Read once Qt's application object exists, which
// knows the program's path; `program` stands in for it in tests.
namespace ProgramFiles {

// The icon's file name and the name the icon theme knows it by.
inline constexpr char kIconName[] = "com.halvane.app";

bool isInstalled(const QString& program = {});
QString resourceFolder(const QString& program = {});
// What a desktop entry names as its icon: the theme's name once installed,
// else the icon file beside the program.
QString iconForEntries(const QString& program = {});

}  // namespace ProgramFiles
