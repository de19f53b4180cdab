/*
 * Lays out the sidebar, a divider and a centred detail column, and keeps them in step with the
 * section held in the state. A pick in the sidebar is only written to the state; the state's
 * change signal then leads through sync() to showSection(), which replaces the preview stage and
 * raises that section's pane. Panes are built at their first showing and kept, while the stage is
 * rebuilt at each switch. Signals that arrive while the view is hidden are dropped, and
 * showEvent() catches up by syncing in full.
 */
#include "settings/SettingsView.h"

#include "media/SpotifyLikes.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "settings/SettingsSidebar.h"
#include "settings/SettingsState.h"
#include "settings/SettingsWindow.h"
#include "settings/kit/Pane.h"
#include "settings/kit/SettingsKit.h"
#include "settings/preview/PreviewStage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr double kHeaderTitlePoints = 20;

// The room beside the sidebar: the detail column takes all of it up to its
// widest, centred and as tall as the room.
class DetailRoom : public QWidget {
public:
    DetailRoom(QWidget* column, QWidget* parent) : QWidget(parent), m_column(column) {
        column->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The room has no layout of its own, so it passes on the column's hints; without them the
    // outer row would not know how much space the column needs.
    QSize sizeHint() const override { return m_column->sizeHint(); }
    QSize minimumSizeHint() const override { return m_column->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A room 809 wide gives a column of 720 at x 44; a room of 569 is filled from x 0.
        const int width = std::min(SettingsView::kDetailWidth, this->width());
        m_column->setGeometry((this->width() - width) / 2, 0, width, height());
    }

private:
    QWidget* m_column;
};
}  // namespace

SettingsView::SettingsView(const Services& services, SettingsState& state, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_state(state),
      m_sidebar(new SettingsSidebar(this)),
      m_detail(new QWidget(this)),
      m_header(new QWidget(m_detail)),
      m_title(new QLabel(m_header)),
      m_panes(new QStackedWidget(m_detail)) {
    setObjectName(QStringLiteral("settings.view"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedWidth(1);
    // A hairline, not the text's ink.
    QPalette hairline = divider->palette();
    // A plain frame draws its line in the WindowText role, so that role takes the fainter colour.
    hairline.setColor(QPalette::WindowText, hairline.color(QPalette::Mid));
    divider->setPalette(hairline);
    row->addWidget(divider);
    row->addWidget(new DetailRoom(m_detail, this), 1);

    m_detail->setObjectName(QStringLiteral("settings.detail"));
    auto* column = new QVBoxLayout(m_detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_panes, 1);

    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(kHeaderPadding, kHeaderTop, kHeaderPadding, 0);
    header->setSpacing(kHeaderSpacing);
    m_title->setObjectName(QStringLiteral("settings.title"));
    m_title->setFont(SettingsKit::font(kHeaderTitlePoints, QFont::DemiBold));
    header->addWidget(m_title);

    connect(m_sidebar, &SettingsSidebar::picked, this,
            [this](SettingsSection section) { m_state.setSection(section); });
    connect(&state, &SettingsState::changed, this, [this] {
        if (isVisible()) sync();
    });
    // What the panes show of the island, the Spotify account and the cover change.
    connect(&services.model, &IslandModel::changed, this, [this] { syncPane(); });
    connect(&services.likes, &SpotifyLikes::changed, this, [this] { syncPane(); });
    connect(&services.coverFlip, &CoverFlip::changed, this, [this] { syncPane(); });
    // Builds the first stage and pane now, so stage() and pane() are not null even before the view
    // is shown.
    showSection(state.section());
}

QSize SettingsView::sizeHint() const { return SettingsWindow::kContentSize; }

QSize SettingsView::minimumSizeHint() const { return SettingsWindow::kMinimumSize; }

SettingsView::~SettingsView() {
    // The director stops with its stage off screen.
    if (m_stage) m_stage->hide();
}

// The section's value is the index, so the values must stay below the size of
// SettingsSections::all.
SettingsKit::Pane* SettingsView::pane() const { return m_paneOf[std::size_t(m_section)]; }

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt already counts the view as visible here, so the check in syncPane() lets this refresh
    // through.
    sync();
}

void SettingsView::sync() {
    if (!m_shown || m_state.section() != m_section) showSection(m_state.section());
    m_sidebar->select(m_section);
    // Comes after showSection(), which doesn't refresh a kept pane itself: one raised again may
    // have missed changes while another was shown.
    syncPane();
}

void SettingsView::syncPane() {
    if (!isVisible()) return;
    if (SettingsKit::Pane* shown = pane()) shown->sync();
}

void SettingsView::showSection(SettingsSection section) {
    m_shown = true;
    m_section = section;
    m_title->setText(SettingsSections::title(section));
    m_sidebar->select(section);

    // A new stage for each section; the director and its model stay in the state.
    if (m_stage) {
        // Hidden before it is deleted, so the old section's director stops first. Deleting the
        // stage also takes it out of the header's layout.
        m_stage->hide();
        delete m_stage;
    }
    m_stage = new PreviewStage(m_state.preview(section), m_services.cards, m_services.defaults, m_services.clock,
                               m_services.covers, m_header);
    m_stage->setObjectName(QStringLiteral("settings.stage"));
    // The cast holds because the constructor gives the header a QVBoxLayout; the stage lands below
    // the title.
    static_cast<QVBoxLayout*>(m_header->layout())->addWidget(m_stage);
    // At once, not at the layout's next turn: its loop starts as it shows.
    m_stage->show();

    // A reference to the array's slot, so the assignment below also stores the new pane for later
    // visits.
    SettingsKit::Pane*& shown = m_paneOf[std::size_t(section)];
    if (!shown) {
        shown = makePane(section);
        shown->setObjectName(SettingsSections::raw(section) + QStringLiteral(".pane"));
        m_panes->addWidget(shown);
    }
    m_panes->setCurrentWidget(shown);
}

// The pane is made without a parent; showSection() adds it to the stack, which then owns it.
SettingsKit::Pane* SettingsView::makePane(SettingsSection section) {
    // Each section's controls are built into its pane here.
    switch (section) {
    case SettingsSection::music: return new MusicPane(m_services.music, m_state);
    case SettingsSection::lockScreen: return new LockScreenPane(m_services.lockScreen, m_state);
    case SettingsSection::general: return new GeneralPane(m_services.general, m_state);
    case SettingsSection::faceID: return new FaceUnlockPane(m_services.faceID, m_state);
    case SettingsSection::calendar: return new CalendarPane(m_services.calendar, m_state);
    case SettingsSection::widgets: return new WidgetsPane(m_services.widgets, m_state);
    }
    // Reached only by a value outside the cases above; the caller still gets a pane it can name
    // and add.
    return new SettingsKit::Pane;
}
