#pragma once

#include "platform/session/Secret.h"

#include <QJsonArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

// Generic-password items, each found by its service and account. This is
// the only place secrets are kept: no form of it writes one in the clear.
// Two forms keep items: in memory, and encrypted files under the user's home
// (FileKeychain, the program here). Main thread or any one thread at a time.
class Keychain : public QObject {
    Q_OBJECT
public:
    // What finds an item.
    struct Query {
        QString service;
        QString account;
        bool operator==(const Query&) const = default;
    };
    // An access rule: only this application may read the item without asking.
    struct Access {
        QString description;
        bool operator==(const Access&) const = default;
    };
    // What can be known of an item without reading its secret.
    struct Attributes {
        QString label;
        std::optional<Access> access;
        bool operator==(const Attributes&) const = default;
    };

    using QObject::QObject;

    // Replaces any item found by `query` with a new one in one write; false
    // when it could not be written, and then the item before stays as it was.
    bool save(const Query& query, const QString& label, const Secret& secret, const std::optional<Access>& access);
    // The item's secret; none when there is no item or it can't be read.
    // With `prompt` false the keychain may not ask the user anything.
    std::optional<Secret> read(const Query& query, bool prompt);
    // Deletes the item; true when there was one.
    bool remove(const Query& query);
    // The item's label and access rule, without reading the secret.
    std::optional<Attributes> attributes(const Query& query);

protected:
    virtual bool store(const Query& query, const Attributes& attributes, const Secret& secret) = 0;
    // With `prompt` false a form that would ask the user gives none instead.
    virtual std::optional<Secret> fetch(const Query& query, bool prompt) = 0;
    virtual bool erase(const Query& query) = 0;
    virtual std::optional<Attributes> describe(const Query& query) = 0;

private:
    // Launch's background work and the main thread both reach the keychain:
    // one caller at a time, so a read-modify-write never loses an item.
    std::mutex m_mutex;
};

// Items kept in this process's memory only.
class MemoryKeychain final : public Keychain {
    Q_OBJECT
public:
    using Keychain::Keychain;

protected:
    bool store(const Query& query, const Attributes& attributes, const Secret& secret) override;
    std::optional<Secret> fetch(const Query& query, bool prompt) override;
    bool erase(const Query& query) override;
    std::optional<Attributes> describe(const Query& query) override;

private:
    struct Item {
        Attributes attributes;
        Secret secret;
    };
    static QString key(const Query& query) { return query.service + QChar(0) + query.account; }
    std::map<QString, Item> m_items;
};

// Items in a file under the user's home, each secret sealed with AES-256-GCM
// (bound to its service and account) under a random key kept in a file of
// its own. Every item reads without asking: no dialog guards them here. The folder is open to this user only and both
// files are readable by this user only; the items file holds no secret in the clear.
class FileKeychain final : public Keychain {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    explicit FileKeychain(QString folder, Reporter report = {}, QObject* parent = nullptr);
    ~FileKeychain() override;

    QString folder() const { return m_folder; }
    QString itemsPath() const;
    QString keyPath() const;

    // A bigger items file counts as unreadable.
    static constexpr qint64 kMaxItemsBytes = 16LL * 1024 * 1024;

protected:
    bool store(const Query& query, const Attributes& attributes, const Secret& secret) override;
    std::optional<Secret> fetch(const Query& query, bool prompt) override;
    bool erase(const Query& query) override;
    std::optional<Attributes> describe(const Query& query) override;

private:
    bool ensureFolder();
    bool writeItems(const QJsonArray& items);
    const Secret* key();
    void report(const QString& text) const;

    QString m_folder;
    Reporter m_report;
    std::optional<Secret> m_key;
};
