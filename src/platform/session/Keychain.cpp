/*
 * Keeps secrets under a service and account, either in memory or in a JSON file where each secret
 * is sealed with AES-256-GCM. The public calls take the lock and pass on to the virtual store,
 * fetch, erase and describe of the class in use. In the file version, saving and reading a secret
 * need the key, which key() makes or loads on first need, while erasing and describing work on the
 * JSON alone. Each change reads the whole item list, builds a new one and replaces the file, and
 * it stops if the existing list can't be read.
 */
#include "platform/session/Keychain.h"

#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

bool Keychain::save(const Query& query, const QString& label, const Secret& secret,
                    const std::optional<Access>& access) {
    // Held for the whole of store(), because the file version reads the list, changes it and
    // writes it back; two saves interleaved on one keychain could lose an item.
    std::lock_guard lock(m_mutex);
    return store(query, Attributes{label, access}, secret);
}

std::optional<Secret> Keychain::read(const Query& query, bool prompt) {
    std::lock_guard lock(m_mutex);
    return fetch(query, prompt);
}

bool Keychain::remove(const Query& query) {
    std::lock_guard lock(m_mutex);
    return erase(query);
}

std::optional<Keychain::Attributes> Keychain::attributes(const Query& query) {
    std::lock_guard lock(m_mutex);
    return describe(query);
}

// ---- in memory

bool MemoryKeychain::store(const Query& query, const Attributes& attributes, const Secret& secret) {
    // The old item goes first: emplace leaves an existing key alone, so a second save would
    // otherwise keep the old secret.
    m_items.erase(key(query));
    m_items.emplace(key(query), Item{attributes, secret.duplicate()});
    return true;
}

// The prompt flag has no effect here. The caller gets a duplicate, and the stored secret stays in
// the map.
std::optional<Secret> MemoryKeychain::fetch(const Query& query, bool) {
    const auto it = m_items.find(key(query));
    if (it == m_items.end()) return std::nullopt;
    return it->second.secret.duplicate();
}

bool MemoryKeychain::erase(const Query& query) { return m_items.erase(key(query)) > 0; }

std::optional<Keychain::Attributes> MemoryKeychain::describe(const Query& query) {
    const auto it = m_items.find(key(query));
    if (it == m_items.end()) return std::nullopt;
    return it->second.attributes;
}

// ---- in encrypted files

namespace {

// These sizes are part of the stored format. key() refuses a key file of another length and
// unseal() a nonce of another length, so changing them makes existing items unreadable.
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

const QString kItems = QStringLiteral("items");

// Releases the context on every way out of seal() and unseal(), including a failed allocation, as
// EVP_CIPHER_CTX_free accepts null.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// The item's service and account are bound to its sealed secret, so a
// secret moved to another item in the file no longer opens.
QByteArray associatedData(const Keychain::Query& query) {
    // The zero byte marks where the service ends, so "ab" with "c" and "a" with "bc" give
    // different data.
    return query.service.toUtf8() + '\0' + query.account.toUtf8();
}

// Answers the ciphertext followed by its 16-byte tag, so a 20-byte secret gives 36 bytes. unseal()
// relies on this layout and must be given the same associated data.
std::optional<QByteArray> seal(const Secret& key, const QByteArray& nonce, const QByteArray& aad, const Secret& plain) {
    CipherContext c;
    if (!c.ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    // The setup takes three steps because the nonce length must be set after the cipher is chosen
    // and before the nonce itself is given.
    if (EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1) return std::nullopt;
    if (EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, k, iv) != 1) return std::nullopt;
    int length = 0;
    // A null output buffer marks this input as associated data: authenticated but not encrypted.
    // It has to come before the plaintext.
    if (EVP_EncryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) != 1)
        return std::nullopt;
    QByteArray out(plain.size() + kTagBytes, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptUpdate(c.ctx, o, &length, reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) !=
        1)
        return std::nullopt;
    int total = length;
    // The tag exists only once the encryption is finished, so it is fetched after this call and
    // written right behind the ciphertext.
    if (EVP_EncryptFinal_ex(c.ctx, o + total, &length) != 1) return std::nullopt;
    total += length;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, o + total) != 1) return std::nullopt;
    out.resize(total + kTagBytes);
    return out;
}

std::optional<Secret> unseal(const Secret& key, const QByteArray& nonce, const QByteArray& aad,
                             const QByteArray& sealed) {
    // Without this test a damaged item shorter than a tag would give a negative ciphertext length
    // below.
    if (nonce.size() != kNonceBytes || sealed.size() < kTagBytes) return std::nullopt;
    CipherContext c;
    if (!c.ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    if (EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1) return std::nullopt;
    if (EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, k, iv) != 1) return std::nullopt;
    int length = 0;
    if (EVP_DecryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) != 1)
        return std::nullopt;
    const qsizetype cipherBytes = sealed.size() - kTagBytes;
    QByteArray plain(cipherBytes, '\0');
    auto* p = reinterpret_cast<unsigned char*>(plain.data());
    const auto* s = reinterpret_cast<const unsigned char*>(sealed.constData());
    std::optional<Secret> result;
    // This call writes plaintext before anything is authenticated. Only the final call checks the
    // tag, so the result is filled after that and stays empty when the key, the item's names or
    // the bytes don't match.
    if (EVP_DecryptUpdate(c.ctx, p, &length, s, int(cipherBytes)) == 1) {
        QByteArray tag = sealed.right(kTagBytes);
        int total = length;
        if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(c.ctx, p + total, &length) == 1)
            result = Secret::fromBytes(plain.constData(), total + length);
    }
    // Runs on success and failure alike, as the buffer may hold decrypted bytes in either case.
    wipeBytes(plain.data(), plain.size());
    return result;
}

// The stored items; an empty list when there is no file yet, none when a
// file is there but can't be read (then nothing may be written over it, or
// every other item would be lost).
std::optional<QJsonArray> readItems(const QString& path) {
    // A FIFO or device in its place is refused, never waited on.
    const auto file = SafeFile::read(path, FileKeychain::kMaxItemsBytes);
    if (file.status == SafeFile::Read::Status::Missing) return QJsonArray();
    if (file.status != SafeFile::Read::Status::Read) return std::nullopt;
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(file.bytes, &error);
    // A file that is there but damaged counts as unreadable, not as empty, so store() and erase()
    // leave it in place.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(kItems).isArray())
        return std::nullopt;
    return doc.object().value(kItems).toArray();
}

bool matches(const QJsonObject& item, const Keychain::Query& query) {
    return item.value("service").toString() == query.service && item.value("account").toString() == query.account;
}

}  // namespace

// Touches no disk: the folder and the key are made when key() is first called.
FileKeychain::FileKeychain(QString folder, Reporter report, QObject* parent)
    : Keychain(parent), m_folder(std::move(folder)), m_report(std::move(report)) {}

FileKeychain::~FileKeychain() = default;

QString FileKeychain::itemsPath() const { return m_folder + QStringLiteral("/items.json"); }
QString FileKeychain::keyPath() const { return m_folder + QStringLiteral("/keychain.key"); }

void FileKeychain::report(const QString& text) const {
    if (m_report) m_report(text);
}

bool FileKeychain::ensureFolder() {
    // mkpath() also succeeds for a folder that already exists, so its permissions are tightened as
    // well.
    if (!QDir().mkpath(m_folder)) return false;
    // Open to this user only, whatever the umask made of it.
    return ::chmod(QFile::encodeName(m_folder).constData(), S_IRWXU) == 0;
}

// The pointer leads into m_key, so the caller doesn't own it. Only success is remembered; after a
// failure the next call starts over.
const Secret* FileKeychain::key() {
    if (m_key) return &*m_key;
    if (!ensureFolder()) {
        report(QStringLiteral("keychain: couldn't make the keychain folder"));
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(keyPath());
    // Made once, readable and writable by this user only from the start;
    // an existing key is never replaced (its items would be lost).
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // A negative descriptor is the usual case of a key that already exists, so it isn't reported
    // here. Another cause, such as a missing permission, shows when the file is opened for reading
    // below.
    if (fd >= 0) {
        unsigned char fresh[kKeyBytes];
        bool ok = RAND_bytes(fresh, kKeyBytes) == 1;
        ok = ok && ::write(fd, fresh, kKeyBytes) == kKeyBytes;
        ok = (::close(fd) == 0) && ok;
        wipeBytes(fresh, kKeyBytes);
        // A partly written key must not stay behind: later calls would find it, refuse it for its
        // length and never replace it.
        if (!ok) {
            ::unlink(path.constData());
            report(QStringLiteral("keychain: couldn't make the keychain key"));
            return nullptr;
        }
    }
    fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);  // a FIFO never blocks
    if (fd < 0) {
        report(QStringLiteral("keychain: couldn't read the keychain key"));
        return nullptr;
    }
    struct stat info {};
    // The spare byte reveals a file that is too long: one of 40 bytes reads as 33, which is not
    // the 32 required.
    unsigned char bytes[kKeyBytes + 1];
    // Owner and type are taken from the open descriptor rather than the path, so they describe the
    // very file that is read.
    const bool owned = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && S_ISREG(info.st_mode);
    const ssize_t got = owned ? ::read(fd, bytes, sizeof bytes) : -1;
    ::close(fd);
    if (!owned || got != kKeyBytes) {
        wipeBytes(bytes, sizeof bytes);
        report(QStringLiteral("keychain: the keychain key is unusable; nothing is read or saved"));
        return nullptr;
    }
    // A key others could read is made private again before it is used.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) ::chmod(path.constData(), S_IRUSR | S_IWUSR);
    m_key = Secret::fromBytes(reinterpret_cast<const char*>(bytes), kKeyBytes);
    wipeBytes(bytes, sizeof bytes);
    return &*m_key;
}

bool FileKeychain::store(const Query& query, const Attributes& attributes, const Secret& secret) {
    const Secret* k = key();
    if (!k) return false;
    QByteArray nonce(kNonceBytes, '\0');
    // Every save draws a new nonce, even for the same item, since GCM loses its protection when a
    // nonce is used twice with one key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1) return false;
    const auto sealed = seal(*k, nonce, associatedData(query), secret);
    if (!sealed) return false;

    const auto stored = readItems(itemsPath());
    if (!stored) {
        report(QStringLiteral("keychain: %1 can't be read — nothing written").arg(itemsPath()));
        return false;
    }
    // Every earlier entry for this service and account is left out and the new one goes at the
    // end, so a save leaves exactly one.
    QJsonArray items;
    for (const auto& value : *stored)
        if (!matches(value.toObject(), query)) items.append(value);
    // Only the secret is sealed; service, account and label stay readable, which lets describe()
    // work without the key. The nonce and sealed bytes are Base64 because JSON holds text: 12
    // nonce bytes become 16 characters.
    QJsonObject item{{"service", query.service},
                     {"account", query.account},
                     {"label", attributes.label},
                     {"nonce", QString::fromLatin1(nonce.toBase64())},
                     {"sealed", QString::fromLatin1(sealed->toBase64())}};
    if (attributes.access) item.insert("access", attributes.access->description);
    items.append(item);

    return writeItems(items);
}

bool FileKeychain::writeItems(const QJsonArray& items) {
    // Every byte reaches the disk or the old file stays: a short file would
    // lose every item and refuse each later save.
    QString problem;
    if (SafeFile::replace(itemsPath(), QJsonDocument(QJsonObject{{kItems, items}}).toJson(), &problem,
                          S_IRUSR | S_IWUSR))
        return true;
    report(
        QStringLiteral("keychain: couldn't save %1 (%2) — the items on disk are unchanged").arg(itemsPath(), problem));
    return false;
}

std::optional<Secret> FileKeychain::fetch(const Query& query, bool) {
    // An unreadable list counts as empty here, which is harmless because nothing is written back.
    for (const auto& value : readItems(itemsPath()).value_or(QJsonArray())) {
        const QJsonObject item = value.toObject();
        if (!matches(item, query)) continue;
        // Asked for only after a match, so looking up an item that isn't there creates neither
        // folder nor key.
        const Secret* k = key();
        if (!k) return std::nullopt;
        const auto nonce = QByteArray::fromBase64(item.value("nonce").toString().toLatin1());
        const auto sealed = QByteArray::fromBase64(item.value("sealed").toString().toLatin1());
        auto secret = unseal(*k, nonce, associatedData(query), sealed);
        if (!secret) report(QStringLiteral("keychain: an item of %1 could not be opened").arg(query.service));
        return secret;
    }
    return std::nullopt;
}

bool FileKeychain::erase(const Query& query) {
    const auto stored = readItems(itemsPath());
    if (!stored) {
        report(QStringLiteral("keychain: %1 can't be read — nothing removed").arg(itemsPath()));
        return false;
    }
    QJsonArray items;
    bool found = false;
    for (const auto& value : *stored) {
        if (matches(value.toObject(), query))
            found = true;
        else
            items.append(value);
    }
    // With nothing to remove the file is not rewritten; false therefore means not found as well as
    // failed.
    if (!found) return false;
    return writeItems(items);
}

std::optional<Keychain::Attributes> FileKeychain::describe(const Query& query) {
    for (const auto& value : readItems(itemsPath()).value_or(QJsonArray())) {
        const QJsonObject item = value.toObject();
        if (!matches(item, query)) continue;
        Attributes attributes{item.value("label").toString(), std::nullopt};
        // The field is stored only when access was given, so its presence alone tells the two
        // cases apart.
        if (item.contains("access")) attributes.access = Access{item.value("access").toString()};
        return attributes;
    }
    return std::nullopt;
}
