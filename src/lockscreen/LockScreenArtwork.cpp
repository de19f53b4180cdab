#include "lockscreen/LockScreenArtwork.h"
