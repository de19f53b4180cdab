/*
 * Builds the controls of the settings panes and keeps them in step with the values behind them. A
 * pane's bind methods make a control, connect its signal to a setter and register a read with
 * onSync(); sync() runs the reads again. The two directions stay apart: a user's choice leaves
 * through clicked or chosen, while a read writes into the control with signals blocked, so showing
 * a value never counts as choosing it.
 */
#include "settings/SettingsKit.h"

#include "settings/SettingsState.h"
#include "ui/TextMeasurer.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace SettingsKit {

namespace {
constexpr double kKitSecondaryOpacity = 0.55;
// The switch in the small control size.
constexpr QSize kKitSwitchSize{30, 17};
constexpr int kKitRowSpacing = 3;
constexpr int kKitTitleGap = 16;
constexpr int kKitHeadingPadding = 6;
}  // namespace

QFont font(double points, QFont::Weight weight) { return TextMeasurer::systemFont(points, weight); }

// Scales the text colour's own alpha instead of setting it: an opaque colour ends at 0.55, one at
// 0.5 ends at 0.275.
QColor secondary(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(float(colour.alphaF() * kKitSecondaryOpacity));
    return colour;
}

QColor green() { return QColor::fromRgb(52, 199, 89); }

QColor orange() { return QColor::fromRgb(255, 149, 0); }

namespace {
// Starts from the widget's present palette, so a second call on the same widget would fade it
// again, to about 0.30.
void paintSecondary(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    widget.setPalette(palette);
}
}  // namespace

// The result calls announce() after the setter, and also when there is no setter. It holds `state`
// by reference, so `state` must outlive every copy of the binding.
Binding redraws(Binding binding, SettingsState& state) {
    return {binding.get, [set = std::move(binding.set), &state](bool on) {
                if (set) set(on);
                state.announce();
            }};
}

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    // Reached with the Tab key; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const { return kKitSwitchSize; }

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The track keeps its own height and is centred in a taller widget: at a height of 21 it
    // starts (21 - 17) / 2 = 2 down.
    const QRectF track =
        QRectF(QPointF(0, 0), QSizeF(kKitSwitchSize)).translated(0, (height() - kKitSwitchSize.height()) / 2.0);
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (!isEnabled()) fill.setAlphaF(0.4F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The knob is 17 - 3 = 14 wide with 1.5 of track around it: x is 1.5 when off and 30 - 1.5 -
    // 14 = 14.5 when on.
    const double knob = track.height() - 3;
    const double x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

// The group knows which button is checked and m_buttons keeps the order of adding. The tag lives
// on each button as a property, where tag(), setTag() and choose() find it.
Segments::Segments(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    // What a record of the window calls it.
    setProperty("kind", QStringLiteral("segments"));
    m_group->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QAbstractButton* Segments::addSegment(const QString& tag, const QString& title) {
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setCheckable(true);
    button->setProperty("tag", tag);
    button->setFont(SettingsKit::font(11));
    m_group->addButton(button);
    m_buttons.append(button);
    layout()->addWidget(button);
    // clicked, unlike toggled, isn't emitted by setChecked(). Clicking the segment already checked
    // emits chosen again.
    connect(button, &QToolButton::clicked, this, [this, tag] { emit chosen(tag); });
    return button;
}

QStringList Segments::tags() const {
    QStringList tags;
    for (const auto* button : m_buttons) tags.append(button->property("tag").toString());
    return tags;
}

QString Segments::tag() const {
    const QAbstractButton* checked = m_group->checkedButton();
    return checked ? checked->property("tag").toString() : QString();
}

// Shows a choice without emitting chosen. A tag that no segment has leaves none checked.
void Segments::setTag(const QString& tag) {
    const QSignalBlocker blocker(this);
    // An exclusive group keeps one button checked: none is shown by letting
    // the group go for a moment.
    m_group->setExclusive(false);
    for (auto* button : m_buttons) {
        // The block above covers only this widget's signals; the button's toggled needs its own.
        const QSignalBlocker quiet(button);
        button->setChecked(button->property("tag").toString() == tag);
    }
    m_group->setExclusive(true);
}

// Goes the way of a user's click, so chosen is emitted. False for an unknown tag or a disabled
// segment; of two segments with the same tag only the first is tried.
bool Segments::choose(const QString& tag) {
    for (auto* button : m_buttons)
        if (button->property("tag").toString() == tag) {
            if (!button->isEnabled()) return false;
            button->click();
            return true;
        }
    return false;
}

PopUp::PopUp(QWidget* parent) : QComboBox(parent) {
    setFont(SettingsKit::font(11));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated, unlike currentIndexChanged, isn't emitted by setCurrentIndex().
    connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(itemData(index).toString()); });
}

void PopUp::addChoice(const QString& tag, const QString& title) { addItem(title, tag); }

QString PopUp::tag() const { return currentData().toString(); }

// An unknown tag gives the index -1, which shows no choice, and tag() is then empty.
void PopUp::setTag(const QString& tag) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(findData(tag));
}

bool PopUp::choose(const QString& tag) {
    const int index = findData(tag);
    if (index < 0 || !isEnabled()) return false;
    setCurrentIndex(index);
    // Emitted by hand because setCurrentIndex() doesn't do it; it leads on to chosen. The index is
    // set first, so a listener that asks tag() gets the new choice.
    emit activated(index);
    return true;
}

Row::Row(const QString& title, QWidget* control, const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_control(control) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kKitRowSpacing);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    m_title->setFont(SettingsKit::font(13));
    line->addWidget(m_title, 0, Qt::AlignVCenter);
    line->addSpacing(kKitTitleGap);
    line->addStretch(1);
    if (control) line->addWidget(control, 0, Qt::AlignVCenter);
    // `line` has no parent widget until now; joining the column makes the control a child of this
    // row, which then owns it.
    column->addLayout(line);
    if (note) {
        m_note = new QLabel(*note, this);
        m_note->setFont(SettingsKit::font(11));
        m_note->setWordWrap(true);
        m_note->setTextFormat(Qt::PlainText);
        paintSecondary(*m_note);
        column->addWidget(m_note);
    }
}

Heading::Heading(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {
    setFont(SettingsKit::font(11, QFont::DemiBold));
    setContentsMargins(0, kKitHeadingPadding, 0, 0);
    paintSecondary(*this);
}

class Status::Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(kDot, kDot); }
    // Setting this doesn't repaint the dot; whoever changes it must call update().
    bool ok = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ok ? green() : orange());
        painter.drawEllipse(QRectF(0, 0, kDot, kDot));
    }
};

Status::Status(bool ok, const QString& text, QWidget* parent)
    : QWidget(parent), m_ok(ok), m_dot(new Dot(this)), m_text(new QLabel(text, this)) {
    setProperty("kind", QStringLiteral("status"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    m_dot->ok = ok;
    m_text->setFont(SettingsKit::font(12));
    line->addWidget(m_dot, 0, Qt::AlignVCenter);
    line->addWidget(m_text, 0, Qt::AlignVCenter);
    line->addStretch(1);
}

QString Status::text() const { return m_text->text(); }

void Status::set(bool ok, const QString& text) {
    m_ok = ok;
    m_dot->ok = ok;
    m_dot->update();
    m_text->setText(text);
}

Pane::Pane(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_rows->setSpacing(kSpacing);
    // Takes the spare height so that a few rows stay together at the top. addView() relies on it
    // being the last item.
    m_rows->addStretch(1);
    setWidget(content);
    // The pane shows the window's own background.
    viewport()->setAutoFillBackground(false);
    // setWidget() switches this on, so it can only be switched off afterwards.
    content->setAutoFillBackground(false);
}

// With two views in place count() is 3, so the next one goes in at index 2.
void Pane::addView(QWidget* view) {
    // Above the closing stretch; shown at once, not at the layout's next turn.
    m_rows->insertWidget(m_rows->count() - 1, view);
    view->show();
}

// Runs `read` at once, so a control shows its value from the start, then keeps it for sync().
// `read` must not be empty, and what it captures must still exist at each later sync().
void Pane::onSync(std::function<void()> read) {
    read();
    m_reads.append(std::move(read));
}

void Pane::sync() {
    for (const auto& read : m_reads) read();
}

// The control is made without a parent: the caller has to place it in a view, which then owns it.
Switch* Pane::bindSwitch(const QString& name, Binding binding) {
    auto* control = new Switch;
    control->setObjectName(name);
    connect(control, &Switch::clicked, control, [set = binding.set](bool on) {
        if (set) set(on);
    });
    // Without a getter the switch shows off. The block keeps toggled from listeners when the value
    // changes here.
    onSync([control, get = binding.get] {
        const QSignalBlocker blocker(control);
        control->setChecked(get && get());
    });
    return control;
}

Segments* Pane::bindSegments(const QString& name, const QList<std::pair<QString, QString>>& choices,
                             std::function<QString()> get, std::function<void(const QString&)> set) {
    auto* control = new Segments;
    control->setObjectName(name);
    for (const auto& [tag, title] : choices) control->addSegment(tag, title);
    connect(control, &Segments::chosen, control, [set = std::move(set)](const QString& tag) {
        if (set) set(tag);
    });
    // Comes after the segments are added, because onSync() reads at once and setTag() can only
    // check a segment that exists.
    onSync([control, get = std::move(get)] { control->setTag(get ? get() : QString()); });
    return control;
}

PopUp* Pane::bindPopUp(const QString& name, const QList<std::pair<QString, QString>>& choices,
                       std::function<QString()> get, std::function<void(const QString&)> set) {
    auto* control = new PopUp;
    control->setObjectName(name);
    for (const auto& [tag, title] : choices) control->addChoice(tag, title);
    connect(control, &PopUp::chosen, control, [set = std::move(set)](const QString& tag) {
        if (set) set(tag);
    });
    // The first choice added becomes current by itself; this read moves the pop-up to the value
    // from the getter, or to no choice when that value isn't in the list.
    onSync([control, get = std::move(get)] { control->setTag(get ? get() : QString()); });
    return control;
}

}  // namespace SettingsKit
