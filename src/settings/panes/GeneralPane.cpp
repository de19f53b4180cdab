#include "settings/panes/GeneralPane.h"

#include "base/SettingsKeys.h"
#include "island/IslandScreens.h"
#include "platform/Alerts.h"
#include "platform/machine/SystemLog.h"
#include "platform/screens/Screens.h"
#include "platform/session/LoginItems.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/Segments.h"
#include "settings/kit/Switch.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SettingsKit;

namespace {
constexpr int kScreenSpacing = 4;
}  // namespace

GeneralPane::GeneralPane(Services services, SettingsState& state, QWidget* parent)
    : Pane(parent), m_services(std::move(services)), m_state(state) {
    add(new Heading(tr("The island")));
    auto* screens = new QWidget;
    screens->setObjectName(QStringLiteral("general.screens"));
    auto* stack = new QVBoxLayout(screens);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kScreenSpacing);
    stack->setAlignment(Qt::AlignRight);
    add(new Row(tr("Show the island on"), screens,
                tr("Pick one display or several. Each island opens on its own when you point at it. The lock screen "
                   "uses the first one ticked.")));
    onSync([this, screens] { syncScreens(*screens); });

    auto* style = bindSegments(
        QStringLiteral("general.islandStyle"), {{"attached", tr("Attached")}, {"floating", tr("Floating")}},
        [&defaults = m_services.defaults] { return Settings::islandStyle.read(defaults, QStringLiteral("attached")); },
        [this, &defaults = m_services.defaults](const QString& tag) {
            Settings::islandStyle.write(defaults, tag);
            m_state.refresh();
        });
    add(new Row(tr("Island style"), style,
                tr("Attached hangs from the top edge like a notch. Floating sits just below it as a rounded capsule. "
                   "On a real notch the island stays at the top edge, but its ends turn round.")));

    auto* autoHide = bindSwitch(
        QStringLiteral("general.autoHide"),
        redraws({[&defaults = m_services.defaults] { return Settings::islandAutoHide.read(defaults, false); },
                 [this, &defaults = m_services.defaults](bool on) {
                     Settings::islandAutoHide.write(defaults, on);
                     m_state.refresh();
                 }},
                state));
    add(new Row(tr("Auto-hide"), autoHide,
                tr("The island slides up out of sight when no music is playing. Point at the top of the screen to "
                   "bring it back. Announcements, like a meeting or low battery, still show.")));

    add(new Heading(tr("Startup")));
    auto* login = bindSwitch(
        QStringLiteral("general.openAtLogin"),
        redraws({[this] { return m_state.opensAtLogin(); }, [this](bool on) { setOpensAtLogin(on); }}, state));
    add(new Row(tr("Open at login"), login,
                tr("Starts Halvane automatically when you log in, so the notch is there without launching it.")));

    add(new Heading(tr("Time")));
    auto* clock = bindSegments(
        QStringLiteral("general.clock"), {{"auto", tr("Automatic")}, {"12", tr("12-hour")}, {"24", tr("24-hour")}},
        [&defaults = m_services.defaults] { return Settings::clockStyle.read(defaults, QStringLiteral("auto")); },
        [this, &defaults = m_services.defaults](const QString& tag) {
            Settings::clockStyle.write(defaults, tag);
            m_state.refresh();
        });
    add(new Row(tr("Clock"), clock,
                tr("Automatic uses your Mac's setting: 12-hour unless the Mac is set to 24-hour. Used for the "
                   "calendar, meeting pop-ups and alarms.")));

    add(new Heading(tr("Halvane")));
    auto* reset = new Button(tr("Reset…"));
    reset->setObjectName(QStringLiteral("general.reset"));
    connect(reset, &QPushButton::clicked, this, [this] { confirmReset(); });
    add(new Row(tr("Reset settings"), reset,
                tr("Something looks wrong? Put every setting back to how it was on first launch and restart.")));
}

void GeneralPane::syncScreens(QWidget& box) {
    const QList<ScreenInfo> all = m_services.screens.all();
    QStringList names;
    for (const ScreenInfo& screen : all) names.append(screen.name);
    if (names != m_screenNames || m_screenBoxes.size() != all.size()) {
        qDeleteAll(m_screenBoxes);
        m_screenBoxes.clear();
        m_screenNames = names;
        for (qsizetype i = 0; i < all.size(); ++i) {
            auto* check = new QCheckBox(i == 0 ? all[i].name + tr(" (menu bar)") : all[i].name, &box);
            check->setObjectName(QStringLiteral("general.screen.%1").arg(i));
            connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
                const QList<ScreenInfo> now = m_services.screens.all();
                if (i < now.size()) m_services.actions.setScreen(now[i], on);
                m_state.refresh();
            });
            static_cast<QVBoxLayout*>(box.layout())->addWidget(check, 0, Qt::AlignLeft);
            m_screenBoxes.append(check);
        }
    }
    const QList<ScreenInfo> chosen = IslandScreens::chosen(all, m_services.defaults);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QSignalBlocker blocker(m_screenBoxes[i]);
        m_screenBoxes[i]->setChecked(chosen.contains(all[i]));
    }
}

void GeneralPane::setOpensAtLogin(bool on) {
    LoginItems& items = m_services.loginItems;
    const bool done = on ? items.registerMainApp() : items.unregisterMainApp();
    if (!done) m_services.systemLog.write(QStringLiteral("Brimvale: login item change failed: ") + items.failure());
    m_state.refresh();
}

void GeneralPane::confirmReset() {
    const int answer = m_services.alerts.run(Alert{tr("Reset all Halvane settings?"),
                                                   tr("Halvane will restart with its original settings."),
                                                   {tr("Reset"), tr("Cancel")},
                                                   false,
                                                   {},
                                                   {}});
    if (answer == 0 && m_services.resetSettings) m_services.resetSettings();
}
