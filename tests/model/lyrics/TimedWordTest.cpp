/*
 * Checks that a timed word is read from a JSON object with text, start and end, and that anything
 * else is refused with an error saying what is wrong.
 */
#include "model/lyrics/TimedWord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

std::optional<TimedWord> read(const QByteArray& json, QString* error = nullptr) {
    // The value is wrapped in an array because a JSON document holds an object or array at its top
    // level; this way a bare string can be tested too.
    return TimedWord::fromJson(QJsonDocument::fromJson("[" + json + "]").array().at(0), error);
}

}  // namespace

TEST(TimedWord, ReadsItsKeyedRecordAndIgnoresOtherKeys) {
    const TimedWord word{QString::fromUtf8("naïve"), 1.25, 2};
    EXPECT_EQ(TimedWord::fromJson(word.toJson()), word) << "what it writes, it reads back";
    EXPECT_EQ(read(R"({"end": 3.5, "text": "hi", "start": 3, "confidence": 0.9, "style": {"bold": true}})"),
              (TimedWord{"hi", 3, 3.5}));
}

// Types are not converted: the text "3" is no start time, and null is no number. The error names
// the offending key, or says an object is needed when the value isn't one.
TEST(TimedWord, RefusesAMissingOrWrongTypedKey) {
    const struct {
        QByteArray json;
        QString mentions;
    } cases[] = {
        {R"({"text": "hi", "start": 3})", "\"end\""},
        {R"({"text": "hi", "start": "3", "end": 4})", "\"start\""},
        {R"({"text": "hi", "start": null, "end": 4})", "\"start\""},
        {R"({"text": "hi", "start": 3, "end": false})", "\"end\""},
        {R"({"start": 3, "end": 4})", "\"text\""},
        {R"({"text": 7, "start": 3, "end": 4})", "\"text\""},
        {R"(["hi", 3, 4])", "object"},
        {R"("hi")", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        QString error;
        EXPECT_EQ(read(c.json, &error), std::nullopt);
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}
