#pragma once

#include "settings/SettingsSection.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

// The settings window's sidebar: one row per section in the sections' order,
// each its title (13 pt) beside its symbol with its subtitle (10 pt,
// secondary) below, named "settings.section.<raw value>". A click on a row
// picks its section; a click beside the rows picks nothing, so the window
// always has a section. Main thread only.
class SettingsSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 190;

    explicit SettingsSidebar(QWidget* parent = nullptr);

    // Marks the row of `section` as the one shown, without announcing it.
    void select(SettingsSection section);
    QAbstractButton* row(SettingsSection section) const;

signals:
    // The user clicked the row of `section`.
    void picked(SettingsSection section);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QAbstractButton*, SettingsSections::all.size()> m_rows{};
};
