#pragma once

#include "model/NotchGeometry.h"

class IslandModel;

// The invisible drop target at the first screen's notch: files dragged onto
// it go onto the shelf.
class DropWindow {
public:
    DropWindow(IslandModel& model, NotchGeometry notch);

    IslandModel& model() const { return m_model; }
    const NotchGeometry& notch() const { return m_notch; }

private:
    IslandModel& m_model;
    NotchGeometry m_notch;
};
