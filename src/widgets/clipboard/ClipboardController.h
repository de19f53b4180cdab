#pragma once

#include "model/widgets/ClipboardControl.h"
#include "platform/Clock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

class IslandModel;
class Pasteboard;
class UserDefaults;

// The clipboard history: while on, it looks at the clipboard's change count
// every 0.6 s and, when it moved, records the new plain text (trimmed) at the
// front of the model's `clips`, newest first, at most 20, no two canonically
// equal. Content a password manager marks as concealed, or marked as
// transient, is never read. History lives in memory only: it starts empty
// and is emptied when switched off; nothing is logged or written. The model
// links back to it weakly. Main thread only.
class ClipboardController : public QObject, public ClipboardControl {
    Q_OBJECT
public:
    // Takes the clipboard's present change count as seen, so whatever is
    // there at launch is never recorded, and starts polling at once when
    // "clipboardHistory" is on.
    ClipboardController(IslandModel& model, Pasteboard& pasteboard, Clock& clock, const UserDefaults& defaults,
                        QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Starts watching the clipboard (again). What was copied while off is
    // recorded at the first pass if it is still the newest content.
    void start();
    // Stops watching and empties the model's clipboard list.
    void stop();

    bool isPolling() const { return !m_poll.isCancelled(); }
    bool isWriting() const { return m_writing; }

    // Puts the item's text back, marks its row copied for 1.1 s; the
    // history keeps its order and does not record the text again.
    void copy(const ClipItem& item) override;

    // One look at the clipboard (what each poll does).
    void read();

    static constexpr double kPollEvery = 0.6;
    static constexpr double kConfirmFor = 1.1;
    static constexpr int kLimit = 20;
    static constexpr int kMaxCharacters = 20'000;

    // Whether a trimmed text is short enough: at most 20,000 characters as
    // the user sees them (a letter with its accents is one).
    static bool fits(const QString& text);

private:
    const QString& normal(const ClipItem& item);

    IslandModel& m_model;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
    bool m_writing = false;
    qint64 m_lastChange = 0;
    TimerHandle m_poll;
    TimerHandle m_confirm;
    // Each remembered text in canonical decomposition, so comparing a new
    // text with the history normalises only the new one.
    QHash<QUuid, QString> m_normal;
};
