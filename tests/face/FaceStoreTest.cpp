/*
 * Tests how a face is compared, written as a record, kept in the Keychain and read back. load()
 * prefers the Keychain item; without one it moves the former file's bytes there, and only then
 * decodes and checks them. save() and remove() announce a change through the clock, so a test must
 * run the pending work before it counts posts. Bad records are placed directly in the Keychain or
 * the file, past the checks of save().
 */
#include "face/FaceStore.h"

#include "platform/NotificationCenter.h"
#include "platform/files/SafeFile.h"
#include "support/TestHost.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Compared as a whole line, so the count in movedLines() follows this exact wording.
const QString kMoved = QStringLiteral("face: moved the saved face from a file into the Keychain");

struct World {
    TestHost env;
    FaceStore store{FaceStore::Services{env.host().keychain(), env.host().localDirectory(),
                                        env.host().notificationCenter(), env.host().clock()}};
    int posts = 0;
    QObject context;

    World() {
        // The store is already built at this point, so it has to look the user up when it is used.
        // The name must match the one in query(), or the test and the store would look at
        // different items.
        env.host().localDirectory().setCurrentUser("sam");
        env.host().notificationCenter().observe("faceChanged", &context, [this] { ++posts; });
    }
    SimKeychain& keychain() { return env.host().keychain(); }
    Keychain::Query query() const { return {"com.halvane.app.face", "sam"}; }
    // The defaults are the label and access the store gives an item it creates itself. A failed
    // assertion in this helper marks the test as failed but returns only from the helper.
    void putItem(const QByteArray& bytes, const QString& label = "Halvane face",
                 std::optional<Keychain::Access> access = Keychain::Access{"Halvane unlock password"}) {
        ASSERT_TRUE(keychain().save(query(), label, Secret::fromBytes(bytes.constData(), bytes.size()), access));
    }
    // Gives the raw bytes before any decoding, so a record that load() refuses can still be
    // inspected.
    std::optional<QByteArray> item() {
        const auto secret = keychain().read(query(), true);
        return secret ? std::optional(QByteArray(secret->data(), secret->size())) : std::nullopt;
    }
    void putFile(const QByteArray& bytes) { ASSERT_TRUE(SafeFile::replace(FaceStore::formerFilePath(), bytes)); }
    int movedLines() const { return int(env.logMessages().count(kMoved)); }
};

}  // namespace

TEST(Enrollment, SimilarityIsTheBestCosineWithAnEmbeddingOfTheSameLength) {
    // Cosines 0.41, 0.77 and 0.63 against the query [1, 0].
    const Enrollment three{{{0.41f, 0.9f}, {0.77f, 0.6f}, {0.63f, 0.7f}}};
    // The score is divided by the vector's length: 0.77 / 0.976 is about 0.789, ahead of about
    // 0.415 and 0.669 for the other two.
    EXPECT_NEAR(three.similarity({1.0f, 0.0f}), 0.77f / std::hypot(0.77f, 0.6f), 1e-6);
    EXPECT_FLOAT_EQ(Enrollment{}.similarity({1.0f, 0.0f}), -1.0f);
    // The scale of either side changes nothing, so nothing scores above 1.
    EXPECT_FLOAT_EQ((Enrollment{{{1000.0f, 1000.0f}}}.similarity({3.0f, 3.0f})), 1.0f);
    // The square of 3.4e38 is beyond a float's range, so the sums need a wider type to arrive at
    // 0.707 here.
    EXPECT_FLOAT_EQ((Enrollment{{{3.4e38f, 3.4e38f}}}.similarity({0.0f, 1.0f})), float(std::sqrt(0.5)));
    // All negative: the largest is still below zero, not the -1 of "none".
    EXPECT_FLOAT_EQ((Enrollment{{{-0.2f, 0.0f}, {-0.5f, 0.5f}}}.similarity({1.0f, 0.0f})), -float(std::sqrt(0.5)));
    // What can't be compared never matches.
    const struct {
        // Vectors of unequal length have no cosine, a zero length would divide by zero, and
        // infinite or NaN values would spread into the result. All of these score -1, the lowest a
        // cosine can be.
        const char* what;
        Enrollment face;
        std::vector<float> query;
    } uncomparable[] = {
        {"a shorter enrolled embedding", {{{5.0f}}}, {1.0f, 0.0f}},
        {"a longer enrolled embedding", {{{0.5f, 0.5f, 0.5f, 0.5f}}}, {1.0f, 1.0f, 1.0f}},
        {"a zero enrolled embedding", {{{0.0f, 0.0f}}}, {1.0f, 0.0f}},
        {"a zero query", {{{1.0f, 0.0f}}}, {0.0f, 0.0f}},
        {"an endless value", {{{std::numeric_limits<float>::infinity(), 0.0f}}}, {1.0f, 0.0f}},
        {"not a number", {{{std::nanf(""), 1.0f}}}, {0.0f, 1.0f}},
        {"an empty query", {{{}}}, {}},
    };
    for (const auto& c : uncomparable) EXPECT_FLOAT_EQ(c.face.similarity(c.query), -1.0f) << c.what;
    // One embedding that can't be compared is passed over and does not spoil the score of the
    // others.
    EXPECT_FLOAT_EQ((Enrollment{{{5.0f}, {0.0f, 1.0f}}}.similarity({0.0f, 1.0f})), 1.0f) << "the comparable one counts";
}

TEST(FaceStore, RecordsReadBackBitForBitAndOnlyVersionTwoWithEmbeddingsDecodes) {
    // The two embeddings differ in length and one is zero, yet encode() accepts them. The shape is
    // checked on load; what encode() refuses below is a NaN, for which JSON has no number.
    const std::vector<Embedding> faces{{0.1f, -0.087f, 1.0f / 3.0f, 1e-20f}, {0.0f}};
    const auto record = FaceStore::encode(faces);
    ASSERT_TRUE(record.has_value());
    const QByteArray text(record->data(), record->size());
    EXPECT_TRUE(text.startsWith("{\"version\":2,\"embeddings\":[[0.1,-0.087,")) << text.constData();
    // Each number reads back to the same float.
    const QList<QByteArray> numbers = text.mid(text.indexOf("[[") + 2).split(',');
    for (size_t i = 0; i < faces[0].size(); ++i) {
        const float back = std::strtof(numbers[qsizetype(i)].constData(), nullptr);
        // Compares the bits themselves, which is stricter than == between floats.
        EXPECT_EQ(std::memcmp(&back, &faces[0][i], sizeof(float)), 0) << i;
    }
    EXPECT_FALSE(FaceStore::encode({{1.0f, std::nanf("")}}).has_value());
    const auto written = FaceStore::encode({{0.6f, -0.8f}, {1.0f, 0.0f}});
    const auto unit = FaceStore::decode(QByteArray(written->data(), written->size()));
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->embeddings.size(), 2u);
    EXPECT_NEAR(unit->embeddings[0][1], -0.8f, 1e-7);

    // Unknown keys are ignored, but the version must be the number 2 and not the text "2". An
    // empty list or a string among the numbers makes the whole record unusable.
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

TEST(FaceStore, AStoredOrPlantedFaceOfTheWrongShapeIsRefusedAndAUsableOneComesBackOfUnitLength) {
    const QString kept = "face: the saved face can't be used — ";
    // The value 1e39 fits a double but not a float, so the record parses and is then refused with
    // a line. NaN and Infinity are not JSON, and 1e999 is too large even for a double, so those
    // records fail in parsing and leave no line.
    const struct {
        const char* record;
        const char* refusal;  // none: not a record at all, refused without a line
    } hostile[] = {
        {R"({"version":2,"embeddings":[[1000,1000]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[5]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[3.4e38,3.4e38]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[1e39,0]]})", "it holds a value that is not a finite number"},
        {R"({"version":2,"embeddings":[[0,0]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[1,0],[1,0,0]]})", "its embeddings differ in length"},
        {R"({"version":2,"embeddings":[[0.6,0.8],[1000,0]]})", "an embedding is not of unit length"},
        {R"({"version":2,"embeddings":[[NaN,0]]})", nullptr},
        {R"({"version":2,"embeddings":[[Infinity,0]]})", nullptr},
        {R"({"version":2,"embeddings":[[1e999,0]]})", nullptr},
    };
    for (const auto& c : hostile) {
        // Both ways in must meet the same checks: an item already in the Keychain, and a former
        // file that load() moves there first.
        for (const bool planted : {false, true}) {
            World w;
            if (planted)
                w.putFile(c.record);
            else
                w.putItem(c.record);
            EXPECT_EQ(w.store.load(), std::nullopt) << c.record << (planted ? " planted" : " stored");
            // Filtering leaves out the line about the move, which a planted file also causes.
            const QStringList lines = w.env.logMessages().filter(kept);
            if (c.refusal)
                EXPECT_EQ(lines, QStringList{kept + c.refusal}) << c.record;
            else
                EXPECT_TRUE(lines.isEmpty()) << c.record;
        }
    }

    // Float rounding in a vector the embedder scaled is no reason to refuse it.
    World w;
    // The second vector is about 2.4e-7 too long, more than the 1e-7 allowed below. It passes only
    // because load() accepts such a small error and then scales the vector to length 1.
    w.putFile(R"({"version":2,"embeddings":[[0.6000001,0.8],[0,-1.0000002]]})");
    const auto face = w.store.load();
    ASSERT_TRUE(face.has_value());
    for (const auto& embedding : face->embeddings)
        EXPECT_NEAR(std::hypot(embedding[0], embedding[1]), 1.0, 1e-7) << embedding[0];
    EXPECT_EQ(w.movedLines(), 1);
}

TEST(FaceStore, NothingStoredGivesNoneAndLogsNothing) {
    World w;
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_TRUE(w.env.logMessages().isEmpty());
    // Looking for a face must not leave an empty item behind.
    EXPECT_FALSE(w.keychain().attributes(w.query()).has_value());
}

TEST(FaceStore, AFormerFileMovesIntoTheKeychainOnceAndStaysWhenTheKeychainRefuses) {
    World w;
    const QByteArray record = R"({"version":2,"embeddings":[[0.6,0.8]]})";
    w.putFile(record);

    w.keychain().setRefusesWrites(true);
    // The file is deleted only after the Keychain has taken its bytes. When the write is refused,
    // load() gives nothing, even though the file is readable, and the next load tries again.
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_TRUE(QFile::exists(FaceStore::formerFilePath())) << "a refused write keeps the file for the next load";
    EXPECT_EQ(w.movedLines(), 0);

    w.keychain().setRefusesWrites(false);
    const auto face = w.store.load();
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->embeddings, (std::vector<Embedding>{{0.6f, 0.8f}}));
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    // The bytes move as they are, without being decoded and written anew.
    EXPECT_EQ(w.item(), record);
    EXPECT_EQ(w.keychain().attributes(w.query()),
              (Keychain::Attributes{"Halvane face", Keychain::Access{"Halvane unlock password"}}));
    EXPECT_EQ(w.movedLines(), 1);

    // The next load reads the item; a file appearing later is not read.
    w.putFile(R"({"version":2,"embeddings":[[1,0]]})");
    EXPECT_EQ(w.store.load(), face);
    EXPECT_EQ(w.movedLines(), 1);
    // Runs any post still waiting, so that a count of zero is conclusive.
    w.env.clock().runPending();
    EXPECT_EQ(w.posts, 0) << "a move is not a change";
}

TEST(FaceStore, AMovedFileThatDoesNotDecodeIsGoneAndGivesNone) {
    World w;
    w.putFile("garbage");
    EXPECT_EQ(w.store.load(), std::nullopt);
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    // The move comes before the decoding, so even unusable bytes end up in the Keychain and the
    // file is gone.
    EXPECT_EQ(w.item(), QByteArray("garbage"));
}

TEST(FaceStore, SaveOverAnItemChangesOnlyItsDataAndPostsOnceAfterReturning) {
    World w;
    // An old version, another label and no access entry: each would reveal a save that replaced
    // the item instead of updating its data.
    w.putItem(R"({"version":1,"embeddings":[[1,0]]})", "Older label", std::nullopt);
    EXPECT_EQ(w.store.load(), std::nullopt) << "another version is not used";
    EXPECT_EQ(w.item(), QByteArray(R"({"version":1,"embeddings":[[1,0]]})")) << "and not changed";

    // No value means success; a failure returns a text.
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
    // A refused write leaves the previous face in place.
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
    // The file has to go along with the item, or the next load() would move it into the Keychain
    // again.
    w.store.remove();
    w.env.clock().runPending();
    // One post from the first remove(), one from the save and one from this remove().
    EXPECT_EQ(w.posts, 3);
    EXPECT_FALSE(w.keychain().attributes(w.query()).has_value());
    EXPECT_FALSE(QFile::exists(FaceStore::formerFilePath()));
    EXPECT_EQ(w.store.load(), std::nullopt);
}
