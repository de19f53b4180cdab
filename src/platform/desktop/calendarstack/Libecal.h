#pragma once

// libecal and the GLib headers under it, for the few sources that talk to
// Evolution Data Server. GLib names struct fields "signals", which Qt defines
// as a keyword; the keywords are set aside while these headers are read.
#pragma push_macro("signals")
#pragma push_macro("slots")
#pragma push_macro("emit")
#undef signals
#undef slots
#undef emit
#include <libecal/libecal.h>
#pragma pop_macro("emit")
#pragma pop_macro("slots")
#pragma pop_macro("signals")
