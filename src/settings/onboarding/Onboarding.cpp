#include "settings/onboarding/Onboarding.h"

#include "base/SettingsKeys.h"
#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "platform/input/Pointer.h"
#include "platform/screens/ScreenCoordinates.h"
#include "platform/screens/WindowServer.h"
#include "settings/SettingsState.h"
#include "settings/onboarding/OnboardingView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <functional>

// The top-level window: its close button tells the owner first.
class Onboarding::Frame : public QWidget {
public:
    std::function<void()> onClose;

protected:
    // Closing only hides the window; it stays for the next show().
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClose) onClose();
    }
};

Onboarding::Onboarding(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

Onboarding::~Onboarding() = default;

QWidget* Onboarding::window() const { return m_window.get(); }

void Onboarding::show() {
    m_services.application.activate();
    const bool made = !m_window;
    if (made) {
        make();
        place();
    } else if (!m_window->isVisible()) {
        place();
    } else {
        // A window the user moved on the pointer's screen stays where it is.
        const auto pointer = screenAt(m_services.screens.all(), m_services.pointer.location());
        const auto current = windowScreen();
        const bool same = pointer && current ? pointer->displayID == current->displayID : !pointer && !current;
        if (!same) place();
    }
    m_services.windowServer.orderFront(*m_window);
    // Its frame is known once it shows: centred again with it.
    if (made) place();
    m_window->activateWindow();
}

void Onboarding::make() {
    auto window = std::make_unique<Frame>();
    window->setObjectName(QStringLiteral("onboarding"));
    window->setWindowTitle(QString::fromLatin1(kTitle));
    // A title and a close button only: no minimising, no resizing.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(kContentSize);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    const QPointer<Onboarding> self(this);
    m_view = new OnboardingView(m_services.view, m_services.directory,
                                {[self] {
                                     if (self) self->finish();
                                 },
                                 // Only a window on screen comes forward; a closed one stays closed.
                                 [self] {
                                     if (self && self->m_window && self->m_window->isVisible()) self->show();
                                 }},
                                window.get());
    layout->addWidget(m_view);
    window->onClose = [this] { markDone(); };
    m_window = std::move(window);
}

void Onboarding::markDone() {
    UserDefaults& defaults = m_services.view.state.defaults;
    Settings::onboardingDone.write(defaults, true);
    Settings::onboardingPage.remove(defaults);
}

void Onboarding::finish() {
    // Closing a shown window marks onboarding done through its close event.
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        markDone();
}

std::optional<ScreenInfo> Onboarding::screenAt(const QList<ScreenInfo>& screens, QPointF point) {
    for (const ScreenInfo& screen : screens) {
        const QRectF& f = screen.frame;
        if (point.x() >= f.left() && point.x() < f.right() && point.y() > f.top() && point.y() <= f.bottom())
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenInfo> Onboarding::windowScreen() const {
    const QList<ScreenInfo> screens = m_services.screens.all();
    if (!m_window || screens.isEmpty()) return std::nullopt;
    const double firstHeight = screens.front().frame.height();
    const QRectF frame = ScreenCoordinates::fromQt(QRectF(m_window->frameGeometry()), firstHeight);
    return screenAt(screens, frame.center());
}

void Onboarding::place() {
    const Screens& screens = m_services.screens;
    const QList<ScreenInfo> all = screens.all();
    std::optional<ScreenInfo> target = screenAt(all, m_services.pointer.location());
    if (!target) target = screens.main();
    const QSize size = m_window->frameGeometry().size();
    if (!target || all.isEmpty()) {
        // No screen known: the window system's own centring.
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) return;
        const QRect area = primary->availableGeometry();
        m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        return;
    }
    const QRectF visible = ScreenCoordinates::toQt(target->visible(), all.front().frame.height());
    const QPointF centre = visible.center();
    m_window->move(int(std::lround(centre.x() - size.width() * 0.5)),
                   int(std::lround(centre.y() - size.height() * 0.5)));
}

QJsonObject Onboarding::describe(const Onboarding* onboarding, const UserDefaults& defaults, const Screens& screens) {
    QJsonObject line{{"open", false},
                     {"intro", Settings::onboardingIntro.read(defaults, 0)},
                     {"page", QJsonValue::Null},
                     {"size", QJsonValue::Null},
                     {"frame", QJsonValue::Null}};
    const QWidget* window = onboarding ? onboarding->window() : nullptr;
    if (!window) return line;
    line["open"] = window->isVisible();
    line["page"] = onboarding->view()->state().welcomePage();
    line["size"] = QJsonArray{window->width(), window->height()};
    const QList<ScreenInfo> all = screens.all();
    const QRectF frame =
        ScreenCoordinates::fromQt(QRectF(window->frameGeometry()), all.isEmpty() ? 0.0 : all.front().frame.height());
    line["frame"] = QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()};
    return line;
}
