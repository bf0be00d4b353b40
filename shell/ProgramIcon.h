#pragma once

// The program's icon MAINICON, for its windows and its task-bar entry: on Windows the icon
// resource the executable carries, elsewhere the picture kept in the program's Qt resources.
// Needs the application object; a program without the icon gets the null icon.

#include <QIcon>

QIcon ProgramIcon();
