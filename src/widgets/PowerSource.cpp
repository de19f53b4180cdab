#include "widgets/PowerSource.h"

namespace PowerSource {

// This host has no power-source service yet (it comes with the charging
// card), so there is no battery to read.
std::optional<PowerReading> read() { return std::nullopt; }

}  // namespace PowerSource
