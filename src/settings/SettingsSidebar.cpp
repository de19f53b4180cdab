/*
 * Builds and paints the settings window's list of sections. Each row is a checkable button that
 * draws itself from the palette and the section's texts, and the rows exclude one another because
 * they share the sidebar as parent. A user's click travels from the row's clicked signal to
 * picked(), while select() only moves the mark. Rows are stored by the section's enum value, which
 * therefore has to stay a valid index into the array.
 */
#include "settings/SettingsSidebar.h"

#include "settings/kit/PaintedTexts.h"
#include "settings/kit/SettingsKit.h"
#include "ui/Symbols.h"
#include "ui/text/DrawnTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSidebarListMargin = 10;
constexpr int kSidebarRowGap = 2;
// Inside a row: its inset, the padding above and below its texts, the
// space between title and subtitle and the indent of both texts, past the
// symbol.
constexpr double kSidebarInset = 8;
constexpr double kSidebarPadding = 3;
constexpr double kSidebarLineGap = 1;
// The texts start at 8 + 26 = 34 from the row's left edge whatever the symbol's own width, so the
// titles of all rows line up.
constexpr double kSidebarTextIndent = 26;
constexpr double kSidebarTitlePoints = 13;
constexpr double kSidebarSubtitlePoints = 10;
// The selection's corners and the room it leaves around the texts.
constexpr double kSidebarRadius = 6;
constexpr double kSidebarHighlightMargin = 3;

// One section's row: a checkable button drawing its title, symbol and subtitle.
class SidebarRow : public QAbstractButton {
public:
    SidebarRow(SettingsSection section, QWidget* parent) : QAbstractButton(parent), m_section(section) {
        setCheckable(true);
        // Checking one row unchecks its checked sibling, and a click on the row already checked
        // leaves it checked. This works only among buttons with the same parent.
        setAutoExclusive(true);
        setText(SettingsSections::title(section));
        setObjectName(QStringLiteral("settings.section.") + SettingsSections::raw(section));
        // paintEvent() reads the subtitle back from this property, so the two must keep the same
        // name.
        setProperty("subtitle", SettingsSections::subtitle(section));
        setAccessibleDescription(SettingsSections::subtitle(section));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab reaches the row, but a mouse click does not move the keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

    // Adds up the same paddings, gap and font heights that paintEvent() lays out, so a change to
    // one needs the other. The width is 190 - 2 * 10 = 170; the height is 2 * (3 + 3) + 1 = 13
    // plus both line heights, rounded up so that the last line is not clipped.
    QSize sizeHint() const override {
        const QFontMetricsF title(SettingsKit::font(kSidebarTitlePoints));
        const QFontMetricsF subtitle(SettingsKit::font(kSidebarSubtitlePoints));
        const double height =
            2 * (kSidebarPadding + kSidebarHighlightMargin) + title.height() + kSidebarLineGap + subtitle.height();
        return {SettingsSidebar::kWidth - 2 * kSidebarListMargin, int(std::ceil(height))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Stays alive until the end of the paint, so both notes below are made during its
        // lifetime.
        const SettingsKit::PaintedTexts::Frame words(*this, painter);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPalette& colours = palette();
        QColor text = colours.color(QPalette::WindowText);
        QColor quiet = SettingsKit::secondary(colours);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours.color(QPalette::Highlight));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), kSidebarRadius, kSidebarRadius);
            text = colours.color(QPalette::HighlightedText);
            quiet = text;
            // On the highlight both texts share one colour, so the lower opacity is what keeps the
            // subtitle quieter than the title.
            quiet.setAlphaF(0.8F);
        }
        const QFont titleFont = SettingsKit::font(kSidebarTitlePoints);
        const QFont subtitleFont = SettingsKit::font(kSidebarSubtitlePoints);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        const double left = kSidebarInset + kSidebarTextIndent;
        // At the usual width this is 170 - 34 - 8 = 128. A row narrower than 42 would give a
        // negative width, which is held at 0.
        const double width = std::max(0.0, double(this->width()) - left - kSidebarInset);
        const QRectF titleRect(left, kSidebarHighlightMargin + kSidebarPadding, width, titleMetrics.height());
        const QRectF subtitleRect(left, titleRect.bottom() + kSidebarLineGap, width, subtitleMetrics.height());

        const double symbolSide = Symbols::side(kSidebarTitlePoints);
        // The point lies half a symbol's side past the inset and level with the title's centre, so
        // the symbol sits beside the first line and not in the middle of the row.
        Symbols::draw(painter, SettingsSections::symbol(m_section),
                      QPointF(kSidebarInset + symbolSide / 2, titleRect.center().y()), kSidebarTitlePoints, text);
        painter.setFont(titleFont);
        painter.setPen(text);
        const QString title = titleMetrics.elidedText(this->text(), Qt::ElideRight, width);
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        // Takes both the elided and the whole text, so that a title cut short can be told from a
        // complete one.
        DrawnTexts::note(painter, titleRect, title, this->text(), titleFont, text);
        painter.setFont(subtitleFont);
        painter.setPen(quiet);
        const QString subtitle = property("subtitle").toString();
        const QString shown = subtitleMetrics.elidedText(subtitle, Qt::ElideRight, width);
        painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        DrawnTexts::note(painter, subtitleRect, shown, subtitle, subtitleFont, quiet);
    }

private:
    SettingsSection m_section;
};

}  // namespace

SettingsSidebar::SettingsSidebar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settings.sidebar"));
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSidebarListMargin, kSidebarListMargin, kSidebarListMargin, kSidebarListMargin);
    column->setSpacing(kSidebarRowGap);
    for (const SettingsSection section : SettingsSections::all) {
        auto* row = new SidebarRow(section, this);
        m_rows[std::size_t(section)] = row;
        column->addWidget(row);
        // Listens to clicked and not toggled: setChecked() emits no clicked, so marking a row from
        // code never comes back as a pick.
        connect(row, &QAbstractButton::clicked, this, [this, section] { emit picked(section); });
    }
    // Takes up the height left over, which keeps the rows together at the top.
    column->addStretch(1);
}

QAbstractButton* SettingsSidebar::row(SettingsSection section) const { return m_rows[std::size_t(section)]; }

void SettingsSidebar::select(SettingsSection section) {
    QAbstractButton* chosen = row(section);
    // Mutes only the chosen row's toggled signal. The row that loses its mark through the
    // exclusivity still emits its own.
    const QSignalBlocker blocker(chosen);
    chosen->setChecked(true);
}

void SettingsSidebar::paintEvent(QPaintEvent*) {
    // The sidebar's own shade, a little apart from the detail's background.
    QPainter painter(this);
    QColor shade = palette().color(QPalette::Window);
    // A light window colour is darkened slightly and a dark one lightened more: a grey of 236
    // becomes about 227, a grey of 50 becomes 59. A lightness of exactly 128 counts as dark.
    shade = shade.lightness() > 128 ? shade.darker(104) : shade.lighter(118);
    painter.fillRect(rect(), shade);
}
