#pragma once

#include "settings/SettingsState.h"
#include "settings/SettingsView.h"

#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Application;
class QWidget;
class WindowServer;

// The program's one settings window: made on the first show() and kept for
// the rest of the process, also while closed. Each show() makes the
// application a regular one (a taskbar entry) and brings the window
// forward; each close makes it an accessory again. A later show() refreshes
// the window's state and keeps its section. The window opens centred on its
// screen at its last size (760 × 580 the first time, or when the last was
// over 1000 either way); every move or resize is saved. Main thread only.
class SettingsWindow : public QObject {
    Q_OBJECT
public:
    // What the window and its panes reach; each must outlive the window.
    struct Services {
        Application& application;
        // Brings the window in front of the others.
        WindowServer& windowServer;
        SettingsState::Services state;
        SettingsView::Services view;
    };

    static constexpr QSize kContentSize{760, 580};
    static constexpr QSize kMinimumSize{680, 480};
    static constexpr QSize kMaximumSize{1000, 1000};
    static constexpr const char* kTitle = "Halvane";

    explicit SettingsWindow(Services services, QObject* parent = nullptr);
    ~SettingsWindow() override;

    // Opens the window, or brings it forward with its state refreshed.
    void show();

    // None before the first show().
    QWidget* window() const;
    SettingsState* state() const { return m_state.get(); }
    SettingsView* view() const { return m_view; }

    // The saved window's content rectangle, from the text under
    // "NSWindow Frame BrimvaleSettings"; none when missing or unreadable.
    static std::optional<QRect> savedFrame(const QString& text);
    // That text for a content rectangle on a screen's available area.
    static QString frameText(const QRect& content, const QRect& screen);

    // The "settingsWindow" part of a scenario's state line: {"open",
    // "size" ([w, h]), "section", "policy", "previewStep"}; the last three
    // are null before the window is made.
    static QJsonObject describe(const SettingsWindow* window, const Application& application);

private:
    class Frame;
    void make();
    static void centre(QWidget& window);
    void saveFrame();

    Services m_services;
    // Made before the window's view, gone after it.
    std::unique_ptr<SettingsState> m_state;
    std::unique_ptr<Frame> m_window;
    SettingsView* m_view = nullptr;
};
