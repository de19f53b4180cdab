#include "lockscreen/backdrop/LockScreenBackdrop.h"

#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <set>

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/screens/ScreenCoordinates.h"
#include "platform/screens/WindowServer.h"
#include "platform/session/ScreenLock.h"
#include "ui/paint/PathFill.h"
#include "ui/paint/PolylineStroke.h"

// A clear window over a whole screen that keeps its hosted view its own size.
// (Outside an anonymous namespace: the window table holds it.)
class BackdropWindow final : public QWidget {
public:
    BackdropWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QPointer<QWidget> view;

    // Gives up the window the desktop made for it and the screen-sized
    // picture behind it; the next show makes them anew.
    void release() { destroy(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        if (view) view->setGeometry(QRect(QPoint(0, 0), event->size()));
        QWidget::resizeEvent(event);
    }
};

struct LockScreenBackdrop::Window {
    std::unique_ptr<BackdropWindow> widget;
    QRectF frame;
    bool inLockSpace = false;
    int viewId = 0;  // 0: no view
};

LockScreenBackdrop::LockScreenBackdrop(IslandModel& model, Services services, ViewFactory makeView)
    : m_model(model), m_services(services), m_makeView(std::move(makeView)) {}

LockScreenBackdrop::~LockScreenBackdrop() = default;

bool LockScreenBackdrop::isEnabled(const UserDefaults& defaults) {
    return Settings::lockScreenBackdrop.read(defaults, true);
}

void LockScreenBackdrop::update(bool locked, const std::optional<ScreenInfo>& screen) {
    // The style, font, spread and lyrics play no part: they change only what is drawn.
    if (!locked || !isEnabled(m_services.defaults) || !m_model.musicOnLock() || !m_model.nowPlaying() || !screen) {
        hide();
    } else if (m_services.lock && m_services.lock->coversEveryWindow()) {
        hide();
        ScanLog::write(
            QStringLiteral("backdrop: the desktop's lock screen covers every window — nothing drawn above it"));
    } else {
        show();
    }
}

std::unique_ptr<LockScreenBackdrop::Window> LockScreenBackdrop::makeWindow(quint32 display) {
    auto window = std::make_unique<Window>();
    window->widget = std::make_unique<BackdropWindow>();
    window->widget->setObjectName(QStringLiteral("lockScreenBackdrop.%1").arg(display));
    WindowServer& server = m_services.windowServer;
    server.setLevel(*window->widget, WindowServer::kNormalLevel);
    server.setCollectionBehavior(
        *window->widget, WindowServer::kCanJoinAllSpaces | WindowServer::kStationary | WindowServer::kIgnoresCycle);
    server.setHasShadow(*window->widget, false);
    server.setIgnoresMouseEvents(*window->widget, true);
    return window;
}

void LockScreenBackdrop::show() {
    m_showing = true;
    // Repeated at every show; the beat does nothing while already running.
    if (m_services.beat) m_services.beat->start();

    const QList<ScreenInfo> screens = m_services.screens.all();
    const double firstHeight = screens.isEmpty() ? 0 : screens.front().frame.height();
    std::set<quint32> seen;
    for (const ScreenInfo& screen : screens) {
        if (!screen.isNumbered) continue;
        seen.insert(screen.displayID);
        auto& window = m_windows[screen.displayID];
        if (!window) window = makeWindow(screen.displayID);
        BackdropWindow& widget = *window->widget;
        window->frame = screen.frame;
        widget.setGeometry(ScreenCoordinates::toQt(screen.frame, firstHeight).toRect());
        // A view that survived an earlier show stays; a hidden window gets a fresh one.
        if (!widget.view) {
            QWidget* view = m_makeView ? m_makeView(m_model, screen.displayID, widget) : nullptr;
            if (!view) view = new QWidget(&widget);
            view->setParent(&widget);
            view->setGeometry(widget.rect());
            view->show();
            widget.view = view;
            window->viewId = ++m_viewsMade;
        }
        m_services.windowServer.orderFront(widget);
        window->inLockSpace = m_services.lockScreenSpace.moveAboveLockScreen(widget);
        // Ordered front all the same: below the login window, it cannot be seen.
        if (!window->inLockSpace) ScanLog::write(QStringLiteral("backdrop: lock-screen layer unavailable"));
        ScanLog::write(QStringLiteral("backdrop: on ") + screen.name);
    }
    // Displays that went are forgotten; plugged back, they get a new window.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        m_services.windowServer.orderOut(*it->second->widget);
        it = m_windows.erase(it);
    }
}

void LockScreenBackdrop::hide() {
    const bool wasShowing = m_showing;
    if (m_showing && m_services.beat) m_services.beat->stop();
    m_showing = false;
    for (auto& entry : m_windows) {
        Window* window = entry.second.get();
        m_services.windowServer.orderOut(*window->widget);
        // Ends the view, its timers, its watch on the model and the pictures
        // its styles keep; the window stays for reuse, but not the
        // screen-sized picture behind it, which the next show makes afresh.
        delete window->widget->view.data();
        window->widget->release();
        window->viewId = 0;
    }
    // The large fills and strokes of the styles keep their scratch pictures
    // from frame to frame; with the lock screen gone they are not needed.
    if (wasShowing) {
        PathFill::release();
        PolylineStroke::release();
    }
}

void LockScreenBackdrop::repaint() {
    for (auto& entry : m_windows)
        if (QWidget* view = entry.second->widget->view) {
            if (auto* backdrop = qobject_cast<LockScreenBackdropView*>(view)) backdrop->refresh();
            view->update();
        }
}

QList<LockScreenBackdrop::WindowState> LockScreenBackdrop::windows() const {
    QList<WindowState> states;
    for (const auto& [display, window] : m_windows)
        states.append({display, window->frame, window->inLockSpace, window->widget->isVisible(),
                       window->viewId ? std::optional(window->viewId) : std::nullopt});
    return states;
}

QWidget* LockScreenBackdrop::window(quint32 display) const {
    const auto it = m_windows.find(display);
    return it == m_windows.end() ? nullptr : it->second->widget.get();
}
