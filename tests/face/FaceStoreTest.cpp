#include "face/FaceStore.h"

#include "platform/NotificationCenter.h"
#include "platform/SafeFile.h"
#include "support/TestHost.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QString kMoved = QStringLiteral("face: moved the saved face from a file into the Keychain");

struct World {
    TestHost env;
    FaceStore store{FaceStore::Services{env.host().keychain(), env.host().localDirectory(),
                                        env.host().notificationCenter(), env.host().clock()}};
    int posts = 0;
    QObject context;

    World() {
        env.host().localDirectory().setCurrentUser("sam");
        env.host().notificationCenter().observe("faceChanged", &context, [this] { ++posts; });
    }
    SimKeychain& keychain() { return env.host().keychain(); }
    Keychain::Query query() const { return {"com.halvane.app.face", "sam"}; }
    void putItem(const QByteArray& bytes, const QString& label = "Halvane face",
                 std::optional<Keychain::Access> access = Keychain::Access{"Halvane unlock password"}) {
        ASSERT_TRUE(keychain().save(query(), label, Secret::fromBytes(bytes.constData(), bytes.size()), access));
    }
    std::optional<QByteArray> item() {
        const auto secret = keychain().read(query(), true);
        return secret ? std::optional(QByteArray(secret->data(), secret->size())) : std::nullopt;
    }
    void putFile(const QByteArray& bytes) { ASSERT_TRUE(SafeFile::replace(FaceStore::formerFilePath(), bytes)); }
    int movedLines() const { return int(env.logMessages().count(kMoved)); }
};

}  // namespace

TEST(Enrollment, SimilarityIsTheBestDotProductOverTheCommonLength) {
    // Dot products 0.41, 0.77 and 0.63 against the query [1, 0].
    const Enrollment three{{{0.41f, 0.9f}, {0.77f, 0.6f}, {0.63f, 0.7f}}};
    EXPECT_FLOAT_EQ(three.similarity({1.0f, 0.0f}), 0.77f);
    EXPECT_FLOAT_EQ(Enrollment{}.similarity({1.0f, 0.0f}), -1.0f);
    // Extra elements of the longer side are ignored, whichever side it is.
    const Enrollment four{{{0.5f, 0.5f, 0.5f, 0.5f}}};
    EXPECT_FLOAT_EQ(four.similarity({1.0f, 1.0f, 1.0f}), 1.5f);
    EXPECT_FLOAT_EQ((Enrollment{{{1.0f, 2.0f}}}.similarity({3.0f, 4.0f, 100.0f})), 11.0f);
    // All negative: the largest is still below zero, not the -1 of "none".
    EXPECT_FLOAT_EQ((Enrollment{{{-0.2f, 0.0f}, {-0.5f, 0.0f}}}.similarity({1.0f, 0.0f})), -0.2f);
}

TEST(FaceStore, RecordsReadBackBitForBitAndOnlyVersionTwoWithEmbeddingsDecodes) {
    const std::vector<std::vector<float>> faces{{0.1f, -0.087f, 1.0f / 3.0f, 1e-20f}, {0.0f}};
    const auto bytes = FaceStore::encode(faces);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith("{\"version\":2,\"embeddings\":[[0.1,-0.087,")) << bytes->constData();
    const auto back = FaceStore::decode(*bytes);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->embeddings.size(), 2u);
    for (size_t i = 0; i < faces[0].size(); ++i)
        EXPECT_EQ(std::memcmp(&back->embeddings[0][i], &faces[0][i], sizeof(float)), 0) << i;
    EXPECT_EQ(FaceStore::encode({{1.0f, std::nanf("")}}), std::nullopt);

    const struct {
        const char* bytes;
        bool decodes;
    } cases[] = {
        {R"({"version":2,"embeddings":[[1,0]],"extra":"kept out"})", true},
        {R"({"version":1,"embeddings":[[1,0]]})", false},
        {R"({"version":2,"embeddings":[]})", false},
        {R"({"version":"2","embeddings":[[1,0]]})", false},
        {R"({"version":2,"embeddings":[[1,"0"]]})", false},
        {R"({"version":2})", false},
        {R"([2])", false},
        {"not json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FaceStore::decode(c.bytes).has_value(), c.decodes) << c.bytes;
}

TEST(FaceStore, NothingStoredGivesNoneAndLogsNothing) {
    World w;
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_TRUE(w.env.logMessages().isEmpty());
    EXPECT_FALSE(w.keychain().attributes(w.query()).has_value());
}

TEST(FaceStore, AFormerFileMovesIntoTheKeychainOnceAndStaysWhenTheKeychainRefuses) {
    World w;
    const QByteArray record = R"({"version":2,"embeddings":[[0.6,0.8]]})";
    w.putFile(record);

    w.keychain().setRefusesWrites(true);
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_TRUE(QFile::exists(FaceStore::formerFilePath())) << "a refused write keeps the file for the next load";
    EXPECT_EQ(w.movedLines(), 0);

    w.keychain().setRefusesWrites(false);
    const auto face = w.store.load();
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->embeddings, (std::vector<std::vector<float>>{{0.6f, 0.8f}}));
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    EXPECT_EQ(w.item(), record);
    EXPECT_EQ(w.keychain().attributes(w.query()),
              (Keychain::Attributes{"Halvane face", Keychain::Access{"Halvane unlock password"}}));
    EXPECT_EQ(w.movedLines(), 1);

    // The next load reads the item; a file appearing later is not read.
    w.putFile(R"({"version":2,"embeddings":[[1,0]]})");
    EXPECT_EQ(w.store.load(), face);
    EXPECT_EQ(w.movedLines(), 1);
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 0) << "a move is not a change";
}

TEST(FaceStore, AMovedFileThatDoesNotDecodeIsGoneAndGivesNone) {
    World w;
    w.putFile("garbage");
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    EXPECT_EQ(w.item(), QByteArray("garbage"));
}

TEST(FaceStore, SaveOverAnItemChangesOnlyItsDataAndPostsOnceAfterReturning) {
    World w;
    w.putItem(R"({"version":1,"embeddings":[[1,0]]})", "Older label", std::nullopt);
    EXPECT_EQ(w.store.load(), std::nullopt) << "another version is not used";
    EXPECT_EQ(w.item(), QByteArray(R"({"version":1,"embeddings":[[1,0]]})")) << "and not changed";

    EXPECT_EQ(w.store.save({{0.6f, 0.8f}, {1.0f, 0.0f}}), std::nullopt);
    EXPECT_EQ(w.posts, 0) << "posted on the main thread after the caller's work";
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 1);
    EXPECT_EQ(w.item(), QByteArray(R"({"version":2,"embeddings":[[0.6,0.8],[1,0]]})"));
    EXPECT_EQ(w.keychain().attributes(w.query()), (Keychain::Attributes{"Older label", std::nullopt}));
    EXPECT_EQ(w.store.load()->embeddings.size(), 2u);

    w.keychain().setRefusesWrites(true);
    const auto error = w.store.save({{0.0f, 1.0f}});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 1) << "nothing posted for a failed save";
    EXPECT_EQ(w.item(), QByteArray(R"({"version":2,"embeddings":[[0.6,0.8],[1,0]]})"));
    EXPECT_TRUE(w.store.save({{std::nanf("")}}).has_value());
}

TEST(FaceStore, RemoveDeletesTheItemAndFileAndPostsEvenWithNothingStored) {
    World w;
    w.store.remove();
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 1);

    ASSERT_EQ(w.store.save({{1.0f, 0.0f}}), std::nullopt);
    w.putFile("{}");
    w.store.remove();
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 3);
    EXPECT_FALSE(w.keychain().attributes(w.query()).has_value());
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    EXPECT_EQ(w.store.load(), std::nullopt);
}
