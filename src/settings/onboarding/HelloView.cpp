#include "settings/onboarding/HelloView.h"

#include "settings/kit/PaintedTexts.h"
#include "ui/AppIcon.h"
#include "ui/Easing.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/FontDesign.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Frames of the change of words, at the display's usual rate.
constexpr double kGreetingFrame = 1.0 / 60;

}  // namespace

// The program's icon: the face symbol on a dark rounded square.
class HelloView::Icon : public QWidget {
public:
    explicit Icon(QWidget* parent) : QWidget(parent) { setFixedSize(kIcon, kIcon); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        AppIcon::paint(painter, QRectF(rect()));
    }
};

// The greeting's band: the word of the moment, and during a change the old
// word leaving (growing to 1.06, fading out) as the new one comes (from 0.92,
// fading in), ease-in-out.
class HelloView::Greeting : public QWidget {
public:
    explicit Greeting(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("onboarding.greeting"));
        setFixedHeight(kBand);
        setMinimumWidth(120);
    }

    // Shows `index`; when `changing`, the change from the word shown starts
    // at monotonic `now`.
    void showWord(int index, bool changing, double now) {
        if (index == m_index) return;
        m_from = changing ? m_index : -1;
        m_index = index;
        m_changedAt = now;
        setProperty("text", words().at(index));
        update();
    }
    // Whether the change is still under way at `now`.
    bool changing(double now) const { return m_from >= 0 && now - m_changedAt < kChange; }
    void setNow(double now) {
        m_now = now;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const SettingsKit::PaintedTexts::Frame words(*this, painter);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_index < 0) return;
        const double p = changing(m_now) ? Easing::easeInOut(m_now - m_changedAt, kChange) : 1.0;
        if (p < 1 && m_from >= 0) drawWord(painter, m_from, Easing::mix(1, 1.06, p), 1 - p);
        drawWord(painter, m_index, p < 1 ? Easing::mix(0.92, 1, p) : 1.0, p);
    }

private:
    void drawWord(QPainter& painter, int index, double scale, double opacity) {
        if (opacity <= 0) return;
        const QString text = words().at(index);
        const QFont font = FontDesigns::forText(FontDesigns::font(FontDesign::rounded, 64, QFont::DemiBold), text);
        painter.save();
        painter.setOpacity(opacity);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.setFont(font);
        const QRectF box = painter.boundingRect(QRectF(rect()), Qt::AlignCenter, text);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, QColor::fromRgbF(0.7, 0.7, 0.7));
        painter.setPen(QPen(QBrush(fill), 1));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text);
        DrawnTexts::note(painter, box, text, text, font, Qt::white);
        painter.restore();
    }

    int m_index = -1;
    int m_from = -1;
    double m_changedAt = 0;
    double m_now = 0;
};

const QStringList& HelloView::words() {
    static const QStringList all{QStringLiteral("hello"),   QStringLiteral("bonjour"),    QStringLiteral("hola"),
                                 QStringLiteral("ciao"),    QStringLiteral("hallo"),      QStringLiteral("olá"),
                                 QStringLiteral("привет"),  QStringLiteral("こんにちは"), QStringLiteral("안녕하세요"),
                                 QStringLiteral("你好"),    QStringLiteral("مرحبا"),      QStringLiteral("नमस्ते"),
                                 QStringLiteral("merhaba"), QStringLiteral("salam")};
    return all;
}

int HelloView::wordIndex(qint64 elapsedMs) {
    if (elapsedMs <= 0) return 0;
    return int((elapsedMs / kWordMs) % words().size());
}

HelloView::HelloView(Clock& clock, std::function<void()> next, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_next(std::move(next)) {
    setObjectName(QStringLiteral("onboarding.hello"));
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 40);
    column->setSpacing(28);
    column->addStretch(1);
    column->addWidget(new Icon(this), 0, Qt::AlignHCenter);
    m_greeting = new Greeting(this);
    column->addWidget(m_greeting);

    auto* welcome = new QLabel(QStringLiteral("Welcome to Halvane"), this);
    welcome->setObjectName(QStringLiteral("onboarding.welcome"));
    welcome->setFont(TextMeasurer::systemFont(15, QFont::Normal));
    welcome->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 60%);"));
    welcome->setAlignment(Qt::AlignCenter);
    column->addWidget(welcome);
    column->addStretch(1);

    m_getStarted = new QPushButton(QStringLiteral("Get Started"), this);
    m_getStarted->setObjectName(QStringLiteral("onboarding.getStarted"));
    m_getStarted->setDefault(true);
    m_getStarted->setFlat(true);
    m_getStarted->setCursor(Qt::PointingHandCursor);
    m_getStarted->setFont(TextMeasurer::systemFont(14, QFont::DemiBold));
    // A capsule: the corners are half the height, the text's line and the padding.
    const int height = QFontMetrics(m_getStarted->font()).height() + 20;
    m_getStarted->setFixedHeight(height);
    m_getStarted->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; border: none;"
                                               " border-radius: %1px; padding: 0px 28px; }")
                                    .arg(height / 2));
    column->addWidget(m_getStarted, 0, Qt::AlignHCenter);
    connect(m_getStarted, &QPushButton::clicked, this, [this] {
        if (m_next) m_next();
    });
}

HelloView::~HelloView() { stop(); }

qint64 HelloView::elapsedMs() const {
    const QDateTime now = m_clock.now();
    if (!m_shown) m_shown = now;
    return m_shown->msecsTo(now);
}

int HelloView::index() const { return wordIndex(elapsedMs()); }

void HelloView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A new showing starts on the word of the moment, without a change; a
    // change cut short by hiding is drawn as the moment has it, not frozen
    // where it stopped.
    const double now = m_clock.monotonic();
    m_greeting->showWord(index(), false, now);
    m_greeting->setNow(now);
    schedule();
}

void HelloView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void HelloView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void HelloView::wake() {
    m_timer = {};
    if (!isVisible()) return;
    const double now = m_clock.monotonic();
    m_greeting->showWord(index(), true, now);
    m_greeting->setNow(now);
    schedule();
}

void HelloView::schedule() {
    stop();
    if (!isVisible()) return;
    const double now = m_clock.monotonic();
    double delay;
    if (m_greeting->changing(now)) {
        delay = kGreetingFrame;
    } else {
        // The next word starts at the first showing plus a whole number of
        // periods; a clock set back waits for the first of them.
        const qint64 elapsed = elapsedMs();
        const qint64 next = elapsed < 0 ? kWordMs : (elapsed / kWordMs + 1) * kWordMs;
        delay = double(next - elapsed) / 1000.0;
    }
    m_timer = m_clock.after(delay, [this] { wake(); });
}

void HelloView::stop() {
    m_timer.cancel();
    m_timer = {};
}
