#include "settings/SettingsScenarioEvents.h"

#include "island/IslandSnapshots.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/SimAlerts.h"
#include "settings/kit/PaintedTexts.h"
#include "settings/kit/SettingsKit.h"
#include "settings/preview/LockStyleThumbScenarioEvents.h"
#include "settings/preview/PreviewScenarioEvents.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace SettingsScenarioEvents {

namespace {

const QStringList& windowNames() {
    static const QStringList names{QStringLiteral("settings"), QStringLiteral("onboarding")};
    return names;
}

QWidget* openWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible()) return window;
    return nullptr;
}

// The open window {"window"} names, or none (reported in one line).
QWidget* windowFor(const ScenarioPlayer& scenario, const QString& event, const QJsonObject& data) {
    const QString name = data["window"].toString();
    if (!data["window"].isString() || !windowNames().contains(name)) {
        scenario.badField(event, "window", windowNames().join(" or "));
        return nullptr;
    }
    QWidget* window = openWindow(name);
    if (!window) scenario.report(QStringLiteral("scenario: \"%1\" finds no %2 window open — skipped").arg(event, name));
    return window;
}

// Among the widgets of that name in the window, the one shown (a pane that
// is not the current one keeps its controls hidden); else the first.
QWidget* named(QWidget& window, const QString& name) {
    const auto all = window.findChildren<QWidget*>(name);
    for (QWidget* widget : all)
        if (widget->isVisibleTo(&window)) return widget;
    return all.isEmpty() ? nullptr : all.first();
}

// Whether the user could act on the control: shown and enabled; if not,
// reported in one line naming it.
bool usable(const ScenarioPlayer& scenario, const QString& event, const QWidget& window, const QWidget& control,
            const QString& label) {
    const QString why = !control.isVisibleTo(&window) ? QStringLiteral("is not shown")
                        : !control.isEnabled()        ? QStringLiteral("is disabled")
                                                      : QString();
    if (why.isEmpty()) return true;
    scenario.report(QStringLiteral("scenario: \"%1\" — \"%2\" in the %3 window %4 — skipped")
                        .arg(event, label, window.objectName(), why));
    return false;
}

// The name {"control"} gives, or none (reported).
std::optional<QString> controlName(const ScenarioPlayer& scenario, const QString& event, const QJsonObject& data) {
    if (data["control"].isString() && !data["control"].toString().isEmpty()) return data["control"].toString();
    scenario.badField(event, "control", "the objectName of a control in the window");
    return std::nullopt;
}

void reportMissing(const ScenarioPlayer& scenario, const QString& event, const QWidget& window, const QString& name) {
    scenario.report(QStringLiteral("scenario: \"%1\" finds no control \"%2\" in the %3 window — skipped")
                        .arg(event, name, window.objectName()));
}

// The control {"control"} names, shown and enabled, or none (reported in one
// line naming it).
QWidget* controlFor(const ScenarioPlayer& scenario, const QString& event, QWidget& window, const QJsonObject& data) {
    const auto name = controlName(scenario, event, data);
    if (!name) return nullptr;
    QWidget* control = named(window, *name);
    if (!control) {
        reportMissing(scenario, event, window, *name);
        return nullptr;
    }
    return usable(scenario, event, window, *control, *name) ? control : nullptr;
}

void mouse(QWidget& widget, QEvent::Type type, Qt::MouseButtons buttons) {
    const QPointF centre = QRectF(widget.rect()).center();
    QMouseEvent event(type, centre, widget.mapToGlobal(centre), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// As the user's click: a button clicks (so a checkable one toggles and its
// group stays exclusive); anything else gets a press and a release at its
// centre. The press may take the control away, so the release checks.
void click(QWidget& control) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->click();
    QPointer<QWidget> alive(&control);
    mouse(control, QEvent::MouseButtonPress, Qt::LeftButton);
    if (alive) mouse(*alive, QEvent::MouseButtonRelease, Qt::NoButton);
}

void typeText(ScenarioPlayer& scenario, const QJsonObject& data) {
    QWidget* window = windowFor(scenario, "type", data);
    if (!window) return;
    QWidget* control = controlFor(scenario, "type", *window, data);
    if (!control) return;
    if (!data["text"].isString()) return scenario.badField("type", "text", "a text");
    const QString text = data["text"].toString();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->isReadOnly())
            return scenario.report(
                QStringLiteral("scenario: \"type\" — \"%1\" is read-only — skipped").arg(control->objectName()));
        // Select all and type over it: textEdited and textChanged, as keys
        // would; then the user moves on, which ends the edit.
        edit->selectAll();
        edit->insert(text);
        emit edit->editingFinished();
        return;
    }
    const auto typeOver = [&text](auto* edit) {
        if (edit->isReadOnly()) return false;
        edit->selectAll();
        edit->insertPlainText(text);
        return true;
    };
    bool typed = false;
    if (auto* edit = qobject_cast<QTextEdit*>(control))
        typed = typeOver(edit);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        typed = typeOver(plain);
    else
        return scenario.report(
            QStringLiteral("scenario: \"type\" — \"%1\" is no text field — skipped").arg(control->objectName()));
    if (!typed)
        scenario.report(
            QStringLiteral("scenario: \"type\" — \"%1\" is read-only — skipped").arg(control->objectName()));
}

// The pop-up's item whose data tag is `value`, else whose text is; -1 for none.
int itemFor(const QComboBox& popup, const QString& value) {
    for (int i = 0; i < popup.count(); ++i)
        if (popup.itemData(i).isValid() && popup.itemData(i).toString() == value) return i;
    for (int i = 0; i < popup.count(); ++i)
        if (popup.itemText(i) == value) return i;
    return -1;
}

QString choices(const QComboBox& popup) {
    QStringList all;
    for (int i = 0; i < popup.count(); ++i)
        all.append(popup.itemData(i).isValid() ? popup.itemData(i).toString() : popup.itemText(i));
    return all.join(", ");
}

void chooseInPopup(ScenarioPlayer& scenario, QComboBox& popup, const QString& value) {
    const int index = itemFor(popup, value);
    if (index < 0)
        return scenario.report(QStringLiteral("scenario: \"choose\" — \"%1\" has no item \"%2\" (%3) — skipped")
                                   .arg(popup.objectName(), value, choices(popup)));
    // As a choice in the open pop-up: the index changes, then "activated".
    popup.setCurrentIndex(index);
    emit popup.activated(index);
    emit popup.textActivated(popup.itemText(index));
}

// The segment for `value`: the button named "<control>.<value>" in the
// window, else the one in the control tagged with it.
QAbstractButton* segmentFor(QWidget& window, QWidget* control, const QString& name, const QString& value) {
    if (auto* button = qobject_cast<QAbstractButton*>(named(window, name + u'.' + value))) return button;
    if (!control) return nullptr;
    for (auto* button : control->findChildren<QAbstractButton*>())
        if (button->property("tag").toString() == value && !value.isEmpty()) return button;
    return nullptr;
}

void choose(ScenarioPlayer& scenario, const QJsonObject& data) {
    QWidget* window = windowFor(scenario, "choose", data);
    if (!window) return;
    const auto name = controlName(scenario, "choose", data);
    if (!name) return;
    if (!data["value"].isString()) return scenario.badField("choose", "value", "the tag or text of a choice");
    const QString value = data["value"].toString();
    // Segments may stand in the window with no container of the control's
    // name: only their own names join them.
    QWidget* container = named(*window, *name);
    if (auto* popup = qobject_cast<QComboBox*>(container)) {
        if (usable(scenario, "choose", *window, *popup, *name)) chooseInPopup(scenario, *popup, value);
        return;
    }
    QAbstractButton* segment = segmentFor(*window, container, *name, value);
    if (!segment && !container) return reportMissing(scenario, "choose", *window, *name);
    if (!segment)
        return scenario.report(
            QStringLiteral("scenario: \"choose\" — \"%1\" has no choice \"%2\" — skipped").arg(*name, value));
    if (usable(scenario, "choose", *window, *segment, *name + u'.' + value)) segment->click();
}

void closeWindow(ScenarioPlayer& scenario, const QJsonObject& data) {
    if (QWidget* window = windowFor(scenario, "close", data)) window->close();
}

void answerAlert(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const double button = data["button"].toDouble(-1);
    if (!data["button"].isDouble() || button < 0 || button > 16 || button != double(int(button)))
        return scenario.badField("alert", "button", "a whole number from 0 (the first button)");
    auto* alerts = host.simulated<SimAlerts>();
    if (!alerts) return scenario.report("scenario: \"alert\" — this run shows real alerts; skipped");
    alerts->enqueue({int(button), QString()});
}

// What kind of control a widget is, for a snapshot's record. A control of
// the program's own may say so in its property "kind"; a class named for a
// switch is one.
QString kindOf(const QWidget& widget) {
    if (const QVariant kind = widget.property("kind"); kind.isValid()) return kind.toString();
    for (const QMetaObject* meta = widget.metaObject(); meta; meta = meta->superClass())
        if (QLatin1StringView(meta->className()).contains(QLatin1StringView("Switch"))) return QStringLiteral("switch");
    if (qobject_cast<const QCheckBox*>(&widget)) return QStringLiteral("checkbox");
    if (qobject_cast<const QRadioButton*>(&widget)) return QStringLiteral("radio");
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        const bool exclusive = button->autoExclusive() || (button->group() && button->group()->exclusive());
        return button->isCheckable() && exclusive ? QStringLiteral("segment") : QStringLiteral("button");
    }
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget) ||
        qobject_cast<const QPlainTextEdit*>(&widget))
        return QStringLiteral("text");
    if (qobject_cast<const QComboBox*>(&widget)) return QStringLiteral("popup");
    if (qobject_cast<const QLabel*>(&widget)) return QStringLiteral("label");
    if (qobject_cast<const QAbstractSlider*>(&widget)) return QStringLiteral("slider");
    if (qobject_cast<const QAbstractSpinBox*>(&widget)) return QStringLiteral("stepper");
    if (qobject_cast<const QAbstractScrollArea*>(&widget)) return QStringLiteral("scroll");
    return QStringLiteral("view");
}

// The text a control shows; a masked field's is never written out.
QJsonValue textOf(const QWidget& widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->echoMode() == QLineEdit::Normal ? QJsonValue(edit->text()) : QJsonValue(QJsonValue::Null);
    if (const auto* popup = qobject_cast<const QComboBox*>(&widget)) return popup->currentText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget)) return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) return edit->toPlainText();
    const QVariant text = widget.property("text");
    return text.typeId() == QMetaType::QString ? QJsonValue(text.toString()) : QJsonValue(QString());
}

QJsonArray rectIn(const QWidget& widget, const QWidget& window) {
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    return {at.x(), at.y(), widget.width(), widget.height()};
}

QJsonObject describeControl(const QWidget& widget, const QWidget& window) {
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    const bool checks = button && button->isCheckable();
    return {{"name", widget.objectName()},
            {"kind", kindOf(widget)},
            {"text", textOf(widget)},
            {"checked", checks ? QJsonValue(button->isChecked()) : QJsonValue(QJsonValue::Null)},
            {"enabled", widget.isEnabled()},
            {"rect", rectIn(widget, window)}};
}

// Qt's own parts (a scroll area's viewport, …) carry names starting "qt_".
bool isControl(const QWidget& widget, const QWidget& window) {
    const QString name = widget.objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1StringView("qt_")) && widget.isVisibleTo(&window);
}

// The role of a text's ink against the window's own palette: "primary",
// "secondary" (the primary faded, as SettingsKit::secondary paints it),
// "accent", "highlighted" (on the accent), "placeholder", "orange",
// "green" or "white"; any other ink gives its "#aarrggbb" name.
QString colourRole(const QColor& ink, const QPalette& window) {
    const std::pair<const char*, QColor> roles[] = {
        {"primary", window.color(QPalette::WindowText)},
        {"secondary", SettingsKit::secondary(window)},
        {"accent", window.color(QPalette::Highlight)},
        {"highlighted", window.color(QPalette::HighlightedText)},
        {"placeholder", window.color(QPalette::PlaceholderText)},
        {"orange", SettingsKit::orange()},
        {"green", SettingsKit::green()},
        {"white", QColor(Qt::white)},
    };
    for (const auto& [role, colour] : roles)
        if (colour.rgba() == ink.rgba()) return QString::fromLatin1(role);
    return ink.name(QColor::HexArgb);
}

// One word of a record, where it stands in the window.
struct Word {
    QString text;
    QString full;
    QRectF rect;
    double points = 0;
    int weight = 0;
    QString colour;
};

// A font's size in layout points on `widget`.
double pointsOf(const QFont& font, const QWidget& widget) {
    if (font.pointSizeF() > 0) return font.pointSizeF() * widget.logicalDpiY() / 72.0;
    return font.pixelSize();
}

// The words a standard control shows (a label, a button, a pop-up, a text
// field), with the ink its palette gives them; a masked field's are never
// written out, an empty field shows its placeholder.
std::optional<Word> controlWord(const QWidget& widget, const QWidget& window) {
    QString text;
    QPalette::ColorRole ink = QPalette::WindowText;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
        const bool rich =
            label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
        ink = QPalette::ButtonText;
    } else if (const auto* popup = qobject_cast<const QComboBox*>(&widget)) {
        text = popup->currentText();
        ink = QPalette::ButtonText;
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        if (edit->echoMode() != QLineEdit::Normal) return std::nullopt;
        text = edit->text();
        ink = QPalette::Text;
        if (text.isEmpty()) {
            text = edit->placeholderText();
            ink = QPalette::PlaceholderText;
        }
    }
    if (text.trimmed().isEmpty()) return std::nullopt;
    const QFont font = widget.font();
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    return Word{text,
                text,
                QRectF(at, widget.size()),
                pointsOf(font, widget),
                font.weight(),
                colourRole(widget.palette().color(ink), window.palette())};
}

// Every text the window draws: what each shown control holds, and what each
// view of the settings' own painted in its last frame.
QJsonArray textsOf(const QWidget& window) {
    QList<Word> words;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) continue;
        if (const QList<DrawnTexts::Text>* painted = SettingsKit::PaintedTexts::of(*widget)) {
            const QPointF at = widget->mapTo(&window, QPoint(0, 0));
            for (const DrawnTexts::Text& text : *painted) {
                if (text.text.trimmed().isEmpty()) continue;
                QColor ink = text.colour;
                ink.setAlphaF(float(text.opacity));
                words.append({text.text, text.full, text.rect.translated(at), text.points, text.weight,
                              colourRole(ink, window.palette())});
            }
        } else if (const auto word = controlWord(*widget, window)) {
            words.append(*word);
        }
    }
    // In reading order: by line, then across.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (std::round(a.rect.top()) != std::round(b.rect.top())) return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    const auto round2 = [](double value) { return std::round(value * 100) / 100; };
    QJsonArray all;
    for (const Word& word : words) {
        QJsonObject o{{"text", word.text},
                      {"rect", QJsonArray{round2(word.rect.x()), round2(word.rect.y()), round2(word.rect.width()),
                                          round2(word.rect.height())}},
                      {"pointSize", round2(word.points)},
                      {"weight", word.weight},
                      {"colour", word.colour}};
        if (word.full != word.text) o["full"] = word.full;
        all.append(o);
    }
    return all;
}

// The window as it shows now to <dir>/<name>-<step>.png, and its record.
void snapshotWindow(const QString& dir, int step, const QString& name) {
    QWidget* window = openWindow(name);
    if (!window) return;
    // Drawn first: the stage records its texts as it paints.
    const QImage image = window->grab().toImage();
    QJsonArray controls;
    for (const QWidget* widget : window->findChildren<QWidget*>())
        if (isControl(*widget, *window)) controls.append(describeControl(*widget, *window));
    const QWidget* stage = window->findChild<QWidget*>(name + QStringLiteral(".stage"));
    const QJsonValue stageTexts =
        stage ? QJsonValue(QJsonArray::fromStringList(stage->property("drawnTexts").toStringList())) : QJsonValue();
    const QJsonObject record{{"window", name},
                             {"step", step},
                             {"title", window->windowTitle()},
                             {"size", QJsonArray{window->width(), window->height()}},
                             {"controls", controls},
                             {"stage", stageTexts},
                             {"texts", textsOf(*window)}};
    IslandSnapshots::writeFiles(QStringLiteral("%1/%2-%3").arg(dir, name).arg(step), image, record);
}

}  // namespace

void tap(ScenarioPlayer& scenario, const QJsonObject& data) {
    QWidget* window = windowFor(scenario, "tap", data);
    if (!window) return;
    if (QWidget* control = controlFor(scenario, "tap", *window, data)) click(*control);
}

bool render(ScenarioPlayer& scenario, ScriptedHost& host, const SettingsSubsystem& settings,
            const std::function<void(const QUrl&)>& awaitCover, const QJsonObject& data, int step) {
    const QString view = data["view"].toString();
    if (view == QLatin1StringView("lockStyle"))
        LockStyleThumbScenarioEvents::render(scenario, host, settings, awaitCover, data, step);
    else if (view == QLatin1StringView("preview"))
        PreviewScenarioEvents::render(scenario, host, settings, awaitCover, data, step);
    else
        return false;
    return true;
}

void bind(ScenarioPlayer& scenario, SettingsSubsystem&, ScriptedHost& host) {
    scenario.on("type", [&scenario](const QJsonObject& data) { typeText(scenario, data); });
    scenario.on("choose", [&scenario](const QJsonObject& data) { choose(scenario, data); });
    scenario.on("close", [&scenario](const QJsonObject& data) { closeWindow(scenario, data); });
    scenario.on("alert", [&scenario, &host](const QJsonObject& data) { answerAlert(scenario, host, data); });
    IslandSnapshots::addWriter(scenario, [](const QString& dir, int step) {
        for (const QString& name : windowNames()) snapshotWindow(dir, step, name);
    });
}

}  // namespace SettingsScenarioEvents
