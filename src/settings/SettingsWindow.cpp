#include "settings/SettingsWindow.h"

#include "base/SettingsKeys.h"
#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "platform/screens/WindowServer.h"
#include "settings/SettingsView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

// The top-level window: it tells the owner when it is moved, resized or closed.
class SettingsWindow::Frame : public QWidget {
public:
    std::function<void()> onGeometry;
    std::function<void()> onClose;

protected:
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (onGeometry) onGeometry();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onGeometry) onGeometry();
    }
    // Closing only hides the window; it stays for the next show().
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClose) onClose();
    }
};

SettingsWindow::SettingsWindow(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

SettingsWindow::~SettingsWindow() {
    // The view goes before the state it reads.
    m_window.reset();
    m_state.reset();
}

QWidget* SettingsWindow::window() const { return m_window.get(); }

void SettingsWindow::show() {
    Application& application = m_services.application;
    application.setActivationPolicy(Application::ActivationPolicy::regular);
    application.activate();
    const bool made = !m_window;
    if (made)
        make();
    else if (m_state)
        m_state->refresh();
    m_services.windowServer.orderFront(*m_window);
    // Its frame is known once it shows: centred again with it.
    if (made) centre(*m_window);
    m_window->activateWindow();
}

void SettingsWindow::make() {
    UserDefaults& defaults = m_services.state.defaults;
    auto window = std::make_unique<Frame>();
    window->setObjectName(QStringLiteral("settings"));
    window->setWindowTitle(QString::fromLatin1(kTitle));
    window->setMinimumSize(kMinimumSize);

    // The last size comes back; a size past the largest allowed (a screen
    // since lost, an edited file) gives way to the first size. The content
    // is what is compared, so a window sized to its own largest stays so.
    QSize size = kContentSize;
    if (const auto saved = savedFrame(Settings::settingsWindowFrame.read(defaults, {})))
        size = saved->size().expandedTo(kMinimumSize);
    if (size.width() > kMaximumSize.width() || size.height() > kMaximumSize.height()) size = kContentSize;
    window->setMaximumSize(kMaximumSize);
    window->resize(size);

    centre(*window);

    m_state = std::make_unique<SettingsState>(m_services.state);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView(m_services.view, *m_state, window.get());
    layout->addWidget(m_view);

    window->onGeometry = [this] { saveFrame(); };
    window->onClose = [&application = m_services.application] {
        application.setActivationPolicy(Application::ActivationPolicy::accessory);
    };
    m_window = std::move(window);
}

void SettingsWindow::centre(QWidget& window) {
    // Always centred: the last size survives, the last place does not.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size();
    window.move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void SettingsWindow::saveFrame() {
    if (!m_window) return;
    const QScreen* screen = m_window->screen();
    Settings::settingsWindowFrame.write(
        m_services.state.defaults, frameText(m_window->geometry(), screen ? screen->availableGeometry() : QRect()));
}

std::optional<QRect> SettingsWindow::savedFrame(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // The system writes whole points, sometimes with a fraction.
        const double value = parts[i].toDouble(&ok);
        if (!ok || !(value > -1e6 && value < 1e6)) return std::nullopt;
        values[i] = int(value);
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QString SettingsWindow::frameText(const QRect& content, const QRect& screen) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 ")
        .arg(content.x())
        .arg(content.y())
        .arg(content.width())
        .arg(content.height())
        .arg(screen.x())
        .arg(screen.y())
        .arg(screen.width())
        .arg(screen.height());
}

QJsonObject SettingsWindow::describe(const SettingsWindow* window, const Application& application) {
    const bool regular = application.activationPolicy() == Application::ActivationPolicy::regular;
    QJsonObject line{{"open", false},
                     {"size", QJsonValue::Null},
                     {"section", QJsonValue::Null},
                     {"policy", regular ? "regular" : "accessory"},
                     {"previewStep", QJsonValue::Null}};
    const QWidget* frame = window ? window->window() : nullptr;
    if (!frame) return line;
    line["open"] = frame->isVisible();
    line["size"] = QJsonArray{frame->width(), frame->height()};
    if (const SettingsState* state = window->state()) {
        line["section"] = SettingsSections::raw(state->section());
        line["previewStep"] = state->preview(state->section()).step();
    }
    return line;
}
