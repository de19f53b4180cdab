// Compiled with one floor's include root alone (tests/CMakeLists.txt): the
// settings window sits above the island and every subsystem, so none of them
// can include it, while the floors below them stay in reach.
#if __has_include("settings/preview/IslandPreview.h")
#error "settings/ is in reach of this floor"
#elif !__has_include("model/IslandModel.h")
#error "this include root does not reach model/: the check proves nothing"
#endif

int main() { return 0; }
