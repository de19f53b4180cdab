#pragma once

#include "face/Enrollment.h"
#include "platform/session/Secret.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Clock;
class Keychain;
class LocalDirectory;
class NotificationCenter;

// The enrolled face, kept as one Keychain item of the current user that only
// this application reads without asking. The embeddings live nowhere else:
// never in settings, files or logs. The store keeps nothing in memory, so any
// thread may call it; the Keychain serialises the calls. The record's text is
// overwritten once it is read or written.
class FaceStore {
public:
    struct Services {
        Keychain& keychain;
        const LocalDirectory& directory;
        NotificationCenter& notifications;
        // "faceChanged" is posted through its main-thread hop.
        Clock& clock;
    };

    static constexpr const char* kService = "com.halvane.app.face";
    static constexpr const char* kLabel = "Halvane face";
    static constexpr const char* kMovedLine = "face: moved the saved face from a file into the Keychain";
    // A bigger former face file is not read.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // The stored embeddings are the embedder's unit-length vectors: one
    // whose length differs from 1 by more than float rounding can give was
    // not written by this program, and could score above any bar.
    static constexpr double kUnitTolerance = 1e-3;
    // Followed by the reason, when a stored face is refused.
    static constexpr const char* kRefusedLine = "face: the saved face can't be used — ";

    explicit FaceStore(const Services& services) : m_services(services) {}

    // The stored face, or none when there is none or it can't be used (not the
    // record, another version, no embeddings). A face left in the former face
    // file is moved into the Keychain first; the file goes only once the
    // Keychain holds it.
    std::optional<Enrollment> load() const;
    // Stores `embeddings` (an existing item keeps its label and access rule,
    // only its data changes; a refused write keeps the old item) and then
    // posts "faceChanged" on the main thread. Gives the error's text, for the
    // set-up caption, when nothing was stored; then nothing is posted.
    std::optional<QString> save(const std::vector<Embedding>& embeddings) const;
    // Deletes the item and the former face file, if any, and posts
    // "faceChanged" on the main thread. Never fails.
    void remove() const;

    // The former face file: ~/Library/Application Support/Brimvale/face.dat.
    static QString formerFilePath();
    // The record kept in the item: {"version":2,"embeddings":[[…]]}, each
    // float in its shortest form that reads back to the same float, as a
    // secret (no other copy of the text is left). None when a value is not a
    // finite number (JSON has no form for it).
    static std::optional<Secret> encode(const std::vector<Embedding>& embeddings);
    // The face in a record; none unless it is version 2 with at least one
    // embedding of numbers. Other keys are ignored. The embeddings must be
    // of one length, of finite numbers and of unit length (within
    // kUnitTolerance), else the face is refused with kRefusedLine and the
    // reason; they come back scaled to unit length exactly.
    static std::optional<Enrollment> decode(const QByteArray& bytes);

private:
    // Updates the item's data, else adds it with its label and access rule.
    bool write(const Secret& record) const;
    void changed() const;

    Services m_services;
};
