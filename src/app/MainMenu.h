#pragma once

#include "platform/Menu.h"

#include <vector>

// The application's main menu: "Halvane" (Hide, Quit), "Edit" (Undo, Cut,
// Copy, Paste, Select All) and "Window" (Minimize, Close). Every item goes to
// the first responder.
std::vector<MenuItem> mainMenu();
