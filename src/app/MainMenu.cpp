/*
 * Builds the menu bar as a two-level tree from fixed tables of titles, actions and keys.
 */
#include "app/MainMenu.h"

namespace {

// The pointers refer to string literals, which live as long as the program; menu() copies them
// into QStrings.
struct Entry {
    const char* title;
    const char* action;
    const char* key;
};

MenuItem menu(const QString& title, std::initializer_list<Entry> entries) {
    // The top item carries a title only, with action and key left empty; what can be chosen sits
    // in its submenu, in table order.
    MenuItem top{title, {}, {}, {}};
    for (const Entry& e : entries)
        top.submenu.push_back(
            MenuItem{QString::fromUtf8(e.title), QString::fromUtf8(e.action), QString::fromUtf8(e.key), {}});
    return top;
}

}  // namespace

std::vector<MenuItem> mainMenu() {
    return {
        menu(QStringLiteral("Halvane"), {{"Hide Halvane", "hide:", "h"}, {"Quit Halvane", "terminate:", "q"}}),
        menu(QStringLiteral("Edit"), {{"Undo", "undo:", "z"},
                                      {"Cut", "cut:", "x"},
                                      {"Copy", "copy:", "c"},
                                      {"Paste", "paste:", "v"},
                                      {"Select All", "selectAll:", "a"}}),
        menu(QStringLiteral("Window"), {{"Minimize", "performMiniaturize:", "m"}, {"Close", "performClose:", "w"}}),
    };
}
