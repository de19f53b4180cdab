#include "widgets/PowerReading.h"

// This host has no power-source service yet (it comes with the charging
// card), so there is no battery to read.
std::optional<PowerReading> PowerReading::read() { return std::nullopt; }
