#pragma once

#include <QObject>

class CameraHost;
class IslandModel;
class Screens;
class UserDefaults;

// Keeps the model's settings-derived fields current: "showCalendar",
// "clipboardHistory", "notificationsWidget", "islandAutoHide", the timer's
// preset count, the calendar's scope and "lyricsOffset", and whether a camera is there for
// the mirror (the built-in one, or the iPhone camera when chosen). Sets them
// all at creation, then again whenever one of their settings or the screens
// change, so each change reaches the island as a change of the model.
class ModelSettings : public QObject {
    Q_OBJECT
public:
    ModelSettings(IslandModel& model, UserDefaults& defaults, Screens& screens, const CameraHost& cameras,
                  QObject* parent = nullptr);

private:
    void settingChanged(const QString& key);
    void readCamera();

    IslandModel& m_model;
    UserDefaults& m_defaults;
    Screens& m_screens;
    const CameraHost& m_cameras;
};
