// Compiled with the island's include root alone (tests/CMakeLists.txt): the
// subsystems fill the island's cards through the registry in model/, so
// none of them is in the island's reach, while the floors below them are.
#if __has_include("media/MediaSubsystem.h")
#error "media/ is in reach of the island"
#elif __has_include("lyrics/LyricsSubsystem.h")
#error "lyrics/ is in reach of the island"
#elif __has_include("face/FaceSubsystem.h")
#error "face/ is in reach of the island"
#elif __has_include("lockscreen/LockScreenSubsystem.h")
#error "lockscreen/ is in reach of the island"
#elif __has_include("calendar/CalendarSubsystem.h")
#error "calendar/ is in reach of the island"
#elif __has_include("widgets/WidgetsSubsystem.h")
#error "widgets/ is in reach of the island"
#elif !__has_include("model/CardRegistry.h")
#error "this include root does not reach model/: the check proves nothing"
#endif

int main() { return 0; }
