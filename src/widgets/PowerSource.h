#pragma once

#include "model/PowerReading.h"

#include <optional>

// The Mac's power sources.
namespace PowerSource {

// The internal battery now; none when there is no battery to read.
std::optional<PowerReading> read();

}  // namespace PowerSource
