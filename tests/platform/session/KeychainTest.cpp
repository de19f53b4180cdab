/*
 * Checks two stores for secrets, one in memory and one in files, and the Secret type that carries
 * their contents. The file store keeps a key file and a JSON items file in one private folder;
 * each secret is sealed with the key and its own nonce and tied to its item. Tests save through a
 * FileKeychain, then damage, swap or block the files on disk and try again. Failures answer false
 * or nothing, add a line to the reports where a test collects them, and leave the files as they
 * were.
 */
#include "platform/session/Keychain.h"
#include "platform/sim/session/SimKeychain.h"
#include "support/ResourceLimits.h"
#include "support/TestHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Same account, different services, so a store that matched by account alone would mix the two up.
const Keychain::Query kItem{"com.halvane.app.unlock", "alice"};
const Keychain::Query kOther{"com.halvane.app.spotify", "alice"};

// A missing secret turns into a visible word, so a failed comparison prints something readable and
// an absent item can't pass for an empty one.
QString text(const std::optional<Secret>& secret) {
    return secret ? QString::fromUtf8(secret->data(), secret->size()) : QStringLiteral("<none>");
}

// Gives the permission bits alone, without the file type; 0 means the path could not be examined,
// which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// Joins the contents of all readable files below the folder, hidden ones too, so a secret in a
// stray temporary file would be found as well. Files that can't be opened are skipped.
QByteArray everythingUnder(const QString& folder) {
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
}

// Lets a test edit the stored items as JSON. The ASSERT macros return from this function alone, so
// after a failure here the calling test goes on.
void rewriteItems(const QString& path, const std::function<void(QJsonArray&)>& change) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray items = root["items"].toArray();
    change(items);
    root["items"] = items;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
}

}  // namespace

// Both forms keep one item per service and account, replace on save and
// honour the simulated refusals.
TEST(Keychain, BothFormsSaveReadReplaceAndRemove) {
    TestHost env;
    const std::function<std::unique_ptr<SimKeychain>()> forms[] = {
        [] { return std::make_unique<SimKeychain>(std::make_unique<MemoryKeychain>()); },
        [&env] { return std::make_unique<SimKeychain>(std::make_unique<FileKeychain>(env.home() + "/kc")); },
    };
    for (const auto& make : forms) {
        auto keychain = make();
        EXPECT_EQ(keychain->read(kItem, false), std::nullopt);
        EXPECT_FALSE(keychain->remove(kItem));

        ASSERT_TRUE(keychain->save(kItem, "Label", Secret::fromText("first"), Keychain::Access{"only us"}));
        ASSERT_TRUE(keychain->save(kOther, "Token", Secret::fromText("token"), std::nullopt));
        ASSERT_TRUE(keychain->save(kItem, "Label 2", Secret::fromText("sécond"), Keychain::Access{"only us"}));
        EXPECT_EQ(text(keychain->read(kItem, false)), "sécond");
        EXPECT_EQ(text(keychain->read(kOther, true)), "token");
        EXPECT_EQ(keychain->attributes(kItem), (Keychain::Attributes{"Label 2", Keychain::Access{"only us"}}));
        EXPECT_EQ(keychain->attributes(kOther), (Keychain::Attributes{"Token", std::nullopt}));

        keychain->setDeniesReads(true);
        EXPECT_EQ(keychain->read(kItem, true), std::nullopt);
        keychain->setDeniesReads(false);
        keychain->setRefusesWrites(true);
        EXPECT_FALSE(keychain->save(kItem, "Label", Secret::fromText("third"), std::nullopt));
        keychain->setRefusesWrites(false);
        EXPECT_EQ(text(keychain->read(kItem, false)), "sécond") << "a refused save keeps the old item";

        EXPECT_TRUE(keychain->remove(kItem));
        EXPECT_EQ(keychain->read(kItem, false), std::nullopt);
        EXPECT_EQ(text(keychain->read(kOther, false)), "token");
    }
}

TEST(Keychain, TheFileFormWritesNoSecretInTheClearAndKeepsItsFilesPrivate) {
    TestHost env;
    const QString folder = env.home() + "/Library/Keychains/Brimvale";
    const QString secret = "a-very-distinctive-secret-4711";
    {
        // The first instance ends with this block, so the one made below has nothing but the files
        // to go by.
        FileKeychain keychain(folder);
        ASSERT_TRUE(keychain.save(kItem, "Label", Secret::fromText(secret), std::nullopt));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(keychain.keyPath()), 0600u);
        EXPECT_EQ(modeOf(keychain.itemsPath()), 0600u);
        EXPECT_EQ(QFile(keychain.keyPath()).size(), 32);
    }
    // The search covers the whole home folder, not just the keychain's, and tries the secret as
    // text, base64 and hex, since merely encoding it would not hide it.
    const QByteArray stored = everythingUnder(env.home());
    EXPECT_FALSE(stored.contains(secret.toUtf8()));
    EXPECT_FALSE(stored.contains(secret.toUtf8().toBase64()));
    EXPECT_FALSE(stored.contains(secret.toUtf8().toHex()));

    // A new instance (the next launch) reads it back with the same key.
    FileKeychain again(folder);
    EXPECT_EQ(text(again.read(kItem, false)), secret);
}

TEST(Keychain, TheFileFormSealsWithAFreshNonceEachTime) {
    TestHost env;
    FileKeychain keychain(env.home() + "/kc");
    ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("same"), std::nullopt));
    const QByteArray first = everythingUnder(env.home() + "/kc");
    ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("same"), std::nullopt));
    const QByteArray second = everythingUnder(env.home() + "/kc");
    // Label and secret are the same both times, so a store that reused its nonce under one key
    // would write the same bytes again and show that the two secrets are equal.
    EXPECT_NE(first, second);
}

TEST(Keychain, TheFileFormRefusesTamperedOrMovedItems) {
    TestHost env;
    QStringList reports;
    const QString folder = env.home() + "/kc";
    FileKeychain keychain(folder, [&](const QString& line) { reports.append(line); });
    ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("secret one"), std::nullopt));
    ASSERT_TRUE(keychain.save(kOther, "L", Secret::fromText("secret two"), std::nullopt));

    // A secret copied onto another item's place does not open there.
    rewriteItems(keychain.itemsPath(), [](QJsonArray& items) {
        // Items stand in the order they were saved, so 0 is kItem and 1 is kOther. Both are sealed
        // with the same key, so the copied pair fails only because the seal is bound to the item
        // it was made for.
        QJsonObject a = items[0].toObject(), b = items[1].toObject();
        b["nonce"] = a["nonce"];
        b["sealed"] = a["sealed"];
        items[1] = b;
    });
    EXPECT_EQ(keychain.read(kOther, false), std::nullopt);
    EXPECT_EQ(text(keychain.read(kItem, false)), "secret one");

    // A changed byte does not open either.
    rewriteItems(keychain.itemsPath(), [](QJsonArray& items) {
        QJsonObject a = items[0].toObject();
        QByteArray sealed = QByteArray::fromBase64(a["sealed"].toString().toLatin1());
        // The change is made on the decoded bytes, so the text is still valid base64 and the seal
        // itself has to catch one flipped bit.
        sealed[0] = char(sealed[0] ^ 1);
        a["sealed"] = QString::fromLatin1(sealed.toBase64());
        items[0] = a;
    });
    EXPECT_EQ(keychain.read(kItem, false), std::nullopt);
    EXPECT_EQ(reports.size(), 2);
    for (const auto& line : reports) EXPECT_TRUE(line.startsWith("keychain: ")) << line.toStdString();
}

TEST(Keychain, AnUnusableKeyIsNeverReplacedSilently) {
    TestHost env;
    QStringList reports;
    const QString folder = env.home() + "/kc";
    {
        FileKeychain keychain(folder);
        ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("kept"), std::nullopt));
    }
    QFile key(folder + "/keychain.key");
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();

    // A fresh instance has to read the key from disk. The file now has 5 bytes where a key has 32,
    // and making a new key here would leave the kept item unreadable for good.
    FileKeychain keychain(folder, [&](const QString& line) { reports.append(line); });
    EXPECT_EQ(keychain.read(kItem, false), std::nullopt);
    EXPECT_FALSE(keychain.save(kOther, "L", Secret::fromText("new"), std::nullopt));
    EXPECT_FALSE(reports.isEmpty());
    EXPECT_EQ(QFile(folder + "/keychain.key").size(), 5) << "the key file is left for the user to look at";
}

TEST(Keychain, AnUnreadableItemsFileIsNeverWrittenOver) {
    TestHost env;
    QStringList reports;
    const QString folder = env.home() + "/kc";
    FileKeychain keychain(folder, [&](const QString& line) { reports.append(line); });
    ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("kept"), std::nullopt));

    QFile items(folder + "/items.json");
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    const QByteArray whole = items.readAll();
    items.close();
    ASSERT_TRUE(items.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Half of the JSON no longer parses. The same instance is used on, so it must read the file
    // again for each change and not rely on what it saved before.
    items.write(whole.left(whole.size() / 2));  // a half-written file
    items.close();

    EXPECT_FALSE(keychain.save(kOther, "L", Secret::fromText("new"), std::nullopt));
    EXPECT_FALSE(keychain.remove(kItem));
    EXPECT_EQ(reports.size(), 2);
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    EXPECT_EQ(items.readAll(), whole.left(whole.size() / 2)) << "the damaged file is left for recovery";
}

// A full disk must not cut the items file short: that would lose every
// item and refuse each later save.
TEST(Keychain, AFullDiskKeepsTheItemsFileAndAnswersFalse) {
    TestHost env;
    QStringList reports;
    const QString folder = env.home() + "/kc";
    FileKeychain keychain(folder, [&](const QString& line) { reports.append(line); });
    ASSERT_TRUE(keychain.save(kItem, "L", Secret::fromText("kept"), std::nullopt));
    QFile items(folder + "/items.json");
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    const QByteArray before = items.readAll();
    items.close();
    {
        // The limit holds until the end of this block, so the checks after it can read and save
        // normally.
        FileSizeLimit full(16);  // smaller than even an empty items file
        EXPECT_FALSE(keychain.save(kOther, "L", Secret::fromText("the new secret"), std::nullopt));
        // A replacement that can't be written leaves the item it would replace.
        EXPECT_FALSE(keychain.save(kItem, "L", Secret::fromText("the new secret"), std::nullopt));
        // Removing also writes the items file anew, so it fails for the same reason.
        EXPECT_FALSE(keychain.remove(kItem));
    }
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    EXPECT_EQ(items.readAll(), before);
    items.close();
    ASSERT_EQ(reports.size(), 3);
    for (const auto& line : reports) {
        EXPECT_TRUE(line.startsWith("keychain: couldn't save")) << line.toStdString();
        EXPECT_FALSE(line.contains("the new secret"));
    }
    EXPECT_EQ(text(keychain.read(kItem, false)), "kept");
    EXPECT_TRUE(keychain.save(kOther, "L", Secret::fromText("later"), std::nullopt)) << "room again: saves work";
    EXPECT_EQ(modeOf(folder + "/items.json"), 0600u);
}

// A FIFO in place of a keychain file is refused, never waited on.
TEST(Keychain, AFifoInPlaceOfAFileIsRefusedNotWaitedOn) {
    // Each file gets its own host and turn, since either one alone has to be enough to refuse both
    // saving and reading.
    for (const char* name : {"/items.json", "/keychain.key"}) {
        TestHost env;
        QStringList reports;
        const QString folder = env.home() + "/kc";
        // mkfifo() makes no parent folders, so the folder must be there first.
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + name).constData(), 0600), 0);
        FileKeychain keychain(folder, [&](const QString& line) { reports.append(line); });
        EXPECT_FALSE(keychain.save(kItem, "L", Secret::fromText("s"), std::nullopt)) << name;
        EXPECT_EQ(keychain.read(kItem, false), std::nullopt) << name;
        EXPECT_FALSE(reports.isEmpty()) << name;
    }
}

TEST(Secret, ComparesByContentAndWipes) {
    Secret a = Secret::fromText("pässword");
    const Secret b = Secret::fromText("pässword");
    const Secret c = Secret::fromText("password");
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_FALSE(a.sameAs(c));
    EXPECT_FALSE(a.sameAs(Secret{}));
    Secret moved = std::move(a);
    // The language alone doesn't promise that a moved-from object is empty; Secret has to, so that
    // the text is not left in two places.
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(moved.sameAs(b));
    moved.wipe();
    EXPECT_TRUE(moved.isEmpty());
}
