/*
 * Polls the pasteboard's change count and turns new text into history entries in the model. A pass
 * filters by type, emptiness and length, then compares canonical forms to drop duplicates before
 * storing the new list. Copying an entry back goes the other way and marks its own write as seen,
 * so the next pass ignores it. The list itself lives in the model; this class keeps just the
 * normalised forms, keyed by item id.
 */
#include "widgets/clipboard/ClipboardController.h"

#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/workspace/Pasteboard.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>

ClipboardController::ClipboardController(IslandModel& model, Pasteboard& pasteboard, Clock& clock,
                                         const UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_pasteboard(pasteboard),
      m_clock(clock),
      m_lastChange(pasteboard.changeCount()) {
    if (Settings::clipboardHistory.read(defaults, false)) start();
}

void ClipboardController::start() {
    // Starting twice must not leave two polls running.
    m_poll.cancel();
    m_poll = m_clock.every(kPollEvery, [self = QPointer(this)] {
        if (self) self->read();
    });
}

void ClipboardController::stop() {
    m_poll.cancel();
    m_normal.clear();
    m_model.setClips({});
}

bool ClipboardController::fits(const QString& text) {
    // Each character is at least one code unit: a short text needs no counting.
    if (text.size() <= kMaxCharacters) return true;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Counting stops one past the limit, so a huge text is not walked to its end. A letter
    // followed by a combining accent is two code units but adds one here.
    while (graphemes.toNextBoundary() != -1)
        if (++count > kMaxCharacters) return false;
    return true;
}

const QString& ClipboardController::normal(const ClipItem& item) {
    auto it = m_normal.find(item.id);
    // Computed at the first request and then kept. The reference points into the hash, so use it
    // before the hash changes again.
    if (it == m_normal.end()) it = m_normal.insert(item.id, item.text.normalized(QString::NormalizationForm_D));
    return it.value();
}

void ClipboardController::read() {
    const qint64 change = m_pasteboard.changeCount();
    if (change == m_lastChange || m_writing) return;
    // Taken as seen whatever follows, so skipped content is not looked at again.
    m_lastChange = change;
    const QStringList types = m_pasteboard.types();
    // The types are checked before the string is requested, so marked content is not fetched.
    if (types.contains(Pasteboard::concealedType()) || types.contains(Pasteboard::transientType())) return;
    const auto string = m_pasteboard.string();
    if (!string) return;
    const QString text = string->trimmed();
    if (text.isEmpty() || !fits(text)) return;

    QList<ClipItem> clips = m_model.clips();
    const QString key = text.normalized(QString::NormalizationForm_D);
    // A repeat of the newest text leaves the list alone, and the entry keeps its id and time.
    if (!clips.isEmpty() && normal(clips.front()) == key) return;
    // An older equal entry makes way for the new one: copying C again with A, B, C listed gives C,
    // A, B, with a new id for C.
    clips.removeIf([this, &key](const ClipItem& item) { return normal(item) == key; });
    const ClipItem item{QUuid::createUuid(), text, m_clock.now()};
    m_normal.insert(item.id, key);
    clips.prepend(item);
    while (clips.size() > kLimit) clips.removeLast();
    // Forget the forms of texts that left the list.
    for (auto it = m_normal.begin(); it != m_normal.end();) {
        const QUuid id = it.key();
        const bool kept = std::any_of(clips.begin(), clips.end(), [&id](const ClipItem& c) { return c.id == id; });
        it = kept ? std::next(it) : m_normal.erase(it);
    }
    m_model.setClips(std::move(clips));
}

void ClipboardController::copy(const ClipItem& item) {
    // One uninterrupted step: the poll never sees the clipboard between the
    // write and taking its new count as seen.
    m_writing = true;
    m_pasteboard.setString(item.text);
    // Must come after the write, since it takes in the count that the write itself produced.
    m_lastChange = m_pasteboard.changeCount();
    m_writing = false;

    m_model.setCopied(item.id);
    // A second click within 1.1 s gets its full confirmation time instead of being cleared by the
    // first click's timer.
    m_confirm.cancel();
    m_confirm = m_clock.after(kConfirmFor, [self = QPointer(this)] {
        if (self) self->m_model.setCopied(std::nullopt);
    });
}
