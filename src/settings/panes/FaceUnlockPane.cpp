#include "settings/panes/FaceUnlockPane.h"

#include "base/SettingsKeys.h"
#include "face/UnlockPassword.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/workspace/Workspace.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Switch.h"
#include "settings/onboarding/AskForAccessibility.h"
#include "settings/panes/FaceUnlockStep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <initializer_list>

using SettingsKit::Heading;
using SettingsKit::Row;

const QString FaceUnlockPane::kAllSet = QStringLiteral(
    "All set. The first unlock asks for your Keychain password once — choose Always Allow, or it asks "
    "again every time.");
const QString FaceUnlockPane::kNotAllSet =
    QStringLiteral("Until every line is ticked, a face match falls back to Touch ID.");
const QString FaceUnlockPane::kPasswordNote =
    QStringLiteral("Saved in your Keychain. It's typed in only when your face matches.");
const QString FaceUnlockPane::kNoPasswordNote =
    QStringLiteral("Not set. Without one a face match falls back to Touch ID.");

namespace {

constexpr double kChecklistTitlePoints = 13;
constexpr double kFooterPoints = 11;

QPushButton* faceButton(const QString& title, const QString& name) {
    auto* button = new SettingsKit::Button(title);
    button->setObjectName(name);
    return button;
}

// A row's control made of buttons side by side, centred on one line.
QWidget* buttons(const QString& name, std::initializer_list<QPushButton*> members) {
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(FaceUnlockPane::kButtonSpacing);
    for (QPushButton* button : members) line->addWidget(button, 0, Qt::AlignVCenter);
    return holder;
}

}  // namespace

FaceUnlockPane::FaceUnlockPane(const Services& services, SettingsState& state, QWidget* parent)
    : Pane(parent), m_services(services), m_state(state) {
    add(checklist());
    addSwitches();
    addPasswordAndFace();
    addLidClosed();
}

FaceUnlockStep* FaceUnlockPane::step(const QString& name, const QString& title, const QString& buttonTitle,
                                     std::function<void()> run) {
    auto* line = new FaceUnlockStep(title, buttonTitle, std::move(run));
    line->setObjectName(name);
    line->button()->setObjectName(name + QStringLiteral(".button"));
    return line;
}

QWidget* FaceUnlockPane::checklist() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("faceid.setup"));
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kChecklistSpacing);
    stack->setAlignment(Qt::AlignLeft);

    auto* title = new QLabel(QStringLiteral("Setup"));
    title->setFont(SettingsKit::font(kChecklistTitlePoints, QFont::DemiBold));
    stack->addWidget(title);

    const SettingsActions& actions = m_services.actions;
    FaceUnlockStep* camera = step(QStringLiteral("faceid.step.camera"), QStringLiteral("Camera access"),
                                  QStringLiteral("Allow…"), [this] { allowCamera(); });
    FaceUnlockStep* face = step(QStringLiteral("faceid.step.face"), QStringLiteral("Your face is set up"),
                                QStringLiteral("Set up…"), [&actions] { actions.setUpFace(); });
    FaceUnlockStep* password = step(QStringLiteral("faceid.step.password"), QStringLiteral("Unlock password saved"),
                                    QStringLiteral("Set…"), [this, &actions] {
                                        actions.setUnlockPassword();
                                        m_state.refresh();
                                    });
    FaceUnlockStep* accessibility =
        step(QStringLiteral("faceid.step.accessibility"), QStringLiteral("Accessibility allowed"),
             QStringLiteral("Open…"), [this] { askForAccessibility(m_services.accessibility, m_services.workspace); });
    for (FaceUnlockStep* line : {camera, face, password, accessibility}) stack->addWidget(line);

    auto* footer = new QLabel;
    footer->setObjectName(QStringLiteral("faceid.footer"));
    footer->setFont(SettingsKit::font(kFooterPoints));
    footer->setWordWrap(true);
    footer->setTextFormat(Qt::PlainText);
    SettingsKit::paintSecondary(*footer);
    stack->addWidget(footer);

    onSync([this, camera, face, password, accessibility, footer] {
        camera->setDone(m_state.cameraAllowed());
        face->setDone(m_state.hasFace());
        password->setDone(m_state.hasPassword());
        accessibility->setDone(m_state.accessibilityAllowed());
        const bool allSet = m_state.faceUnlockReady();
        footer->setText(allSet ? kAllSet : kNotAllSet);
    });
    return block;
}

void FaceUnlockPane::addSwitches() {
    UserDefaults& defaults = m_services.defaults;
    SettingsState& state = m_state;
    const auto redraws = [&state](SettingsKit::Binding binding) {
        return SettingsKit::redraws(std::move(binding), state);
    };

    add(new Heading(QStringLiteral("Unlock")));
    // Only the setting: the password and the scan read it when they need it.
    add(new Row(QStringLiteral("Unlock with Face"),
                bindSwitch(QStringLiteral("faceid.unlock"),
                           redraws({[&defaults] { return Settings::faceUnlockEnabled.read(defaults, false); },
                                    [&defaults](bool on) { Settings::faceUnlockEnabled.write(defaults, on); }})),
                QStringLiteral("Types your saved password on the lock screen when your face matches. A convenience, "
                               "weaker than your password or Touch ID: an ordinary camera can't tell a face from a "
                               "good fake. Off until you turn it on.")));
    add(new Row(QStringLiteral("Require a blink"),
                bindSwitch(QStringLiteral("faceid.blink"),
                           redraws({[&defaults] { return UnlockPassword::requiresBlink(defaults); },
                                    [&defaults](bool on) { UnlockPassword::setRequiresBlink(defaults, on); }})),
                QStringLiteral("On, you blink once after your face is recognised, so a printed photo can't unlock "
                               "your Mac. Off is quicker but easier to fool.")));
    add(new Row(QStringLiteral("Scan when the screen locks"),
                bindSwitch(QStringLiteral("faceid.scanOnLock"),
                           redraws({[&defaults] { return UnlockPassword::scansOnLock(defaults); },
                                    [&defaults](bool on) { UnlockPassword::setScansOnLock(defaults, on); }})),
                QStringLiteral("Off means locking your Mac never starts a face scan; Touch ID and your password work "
                               "as usual.")));
}

void FaceUnlockPane::addPasswordAndFace() {
    const SettingsActions& actions = m_services.actions;
    add(new Heading(QStringLiteral("Password and face")));

    // A saved or deleted face comes back through the state's own observer,
    // so these three refresh nothing themselves.
    QPushButton* setUp = faceButton(QStringLiteral("Set up…"), QStringLiteral("faceid.face.setUp"));
    QPushButton* scan = faceButton(QStringLiteral("Scan now"), QStringLiteral("faceid.face.scan"));
    QPushButton* remove = faceButton(QStringLiteral("Delete"), QStringLiteral("faceid.face.delete"));
    connect(setUp, &QPushButton::clicked, this, [&actions] { actions.setUpFace(); });
    connect(scan, &QPushButton::clicked, this, [&actions] { actions.scanNow(); });
    connect(remove, &QPushButton::clicked, this, [&actions] { actions.deleteFace(); });
    add(new Row(QStringLiteral("Your face"), buttons(QStringLiteral("faceid.face"), {setUp, scan, remove}),
                QStringLiteral("Stored on this Mac as a set of numbers. No images are kept.")));

    // The hooks switch "faceUnlockEnabled" on (saved) or off (forgotten); the
    // refresh shows that and the new Keychain fact.
    QPushButton* save = faceButton(QStringLiteral("Set…"), QStringLiteral("faceid.password.set"));
    QPushButton* forget = faceButton(QStringLiteral("Forget"), QStringLiteral("faceid.password.forget"));
    connect(save, &QPushButton::clicked, this, [this, &actions] {
        actions.setUnlockPassword();
        m_state.refresh();
    });
    connect(forget, &QPushButton::clicked, this, [this, &actions] {
        actions.forgetUnlockPassword();
        m_state.refresh();
    });
    auto* password = add(new Row(QStringLiteral("Unlock password"),
                                 buttons(QStringLiteral("faceid.password"), {save, forget}), kNoPasswordNote));
    password->noteLabel()->setObjectName(QStringLiteral("faceid.password.note"));
    onSync([this, save, forget, note = password->noteLabel()] {
        const bool saved = m_state.hasPassword();
        save->setText(saved ? QStringLiteral("Replace…") : QStringLiteral("Set…"));
        forget->setVisible(saved);
        note->setText(saved ? kPasswordNote : kNoPasswordNote);
    });

    QPushButton* check = faceButton(QStringLiteral("Check"), QStringLiteral("faceid.check"));
    connect(check, &QPushButton::clicked, this, [&actions] { actions.checkUnlockSetup(); });
    add(new Row(QStringLiteral("Check unlock setup"), check,
                QStringLiteral("Reads the password once and checks permissions, so any Keychain prompt appears now "
                               "rather than on the lock screen.")));
}

void FaceUnlockPane::addLidClosed() {
    UserDefaults& defaults = m_services.defaults;
    const SettingsActions& actions = m_services.actions;
    SettingsState& state = m_state;
    add(new Heading(QStringLiteral("Lid closed")));
    // The hook stores the setting and places the islands again.
    add(new Row(
        QStringLiteral("Use iPhone camera when the lid is closed"),
        bindSwitch(QStringLiteral("faceid.iPhoneCamera"),
                   SettingsKit::redraws({[&defaults] { return Settings::useIPhoneCamera.read(defaults, false); },
                                         [&actions, &state](bool on) {
                                             actions.setIPhoneCamera(on);
                                             state.refresh();
                                         }},
                                        state)),
        QStringLiteral("With the lid shut the built-in camera can't see you. Continuity Camera uses the "
                       "iPhone's back camera instead.")));
}

void FaceUnlockPane::allowCamera() {
    Clock& clock = m_services.clock;
    m_services.actions.askCameraAccess([&clock, self = QPointer(this)](bool) {
        // The answer may come on any thread; the state is the main thread's.
        clock.onMain([self] {
            if (self) self->m_state.refresh();
        });
    });
}
