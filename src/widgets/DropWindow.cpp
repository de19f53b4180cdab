#include "widgets/DropWindow.h"

// The window, its placement and the drag handling come with the file shelf.
DropWindow::DropWindow(IslandModel& model, NotchGeometry notch) : m_model(model), m_notch(notch) {}
