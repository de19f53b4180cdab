#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <sys/stat.h>

// Plays seeded mutations of the demo scenario through the real program in
// virtual time: odd numbers, missing or mistyped fields, repeated events and
// screens. Whatever the scenario says, the program must refuse it in words
// and go on: no crash, no sanitizer report, no hang. Several mutations play
// one after another in one run, so a few hundred fit in CI's minute.

namespace {

constexpr std::uint32_t kFirstSeed = 1600;
constexpr int kRuns = 4;
// The demo has grown to some 400 steps over 232 s, with lock-screen windows
// that paint while it plays, so a run takes fewer mutations of it than of the
// first, short demo to stay within CI's time on two cores.
constexpr int kMutationsPerRun = 4;

QJsonArray demoEvents() {
    QFile file(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/scenarios/demo.json");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object()["events"].toArray();
}

// Seeded and the same on every machine: std::mt19937 is the same everywhere by the C++ standard,
// and only its raw output is used.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::uint32_t below(std::uint32_t n) { return n == 0 ? 0 : std::uint32_t(m_random() % n); }

    QJsonValue oddValue() {
        static const QJsonValue values[] = {0,
                                            -1,
                                            0.5,
                                            1e6,
                                            -1e308,
                                            1e308,
                                            3e6,
                                            2147483648.0,
                                            1e-300,
                                            -0.0,
                                            "",
                                            "x",
                                            true,
                                            QJsonValue::Null,
                                            QJsonArray{},
                                            QJsonObject{},
                                            QJsonArray{1, 2, 3},
                                            QJsonArray{0, 0, 1e6, 1e6}};
        return values[below(std::size(values))];
    }

    // One change somewhere inside `value`; leaves the event's name alone.
    QJsonValue mutate(const QJsonValue& value, int depth = 0) {
        if (value.isObject()) {
            QJsonObject o = value.toObject();
            QStringList keys = o.keys();
            keys.removeAll("event");
            if (depth == 0) keys.removeAll("at");
            if (keys.isEmpty() || below(8) == 0) {
                o[QStringLiteral("extra%1").arg(below(3))] = oddValue();
                return o;
            }
            const QString key = keys[int(below(std::uint32_t(keys.size())))];
            switch (below(5)) {
            case 0: o.remove(key); break;
            case 1: o[key] = oddValue(); break;
            default: o[key] = mutate(o[key], depth + 1);
            }
            return o;
        }
        if (value.isArray()) {
            QJsonArray a = value.toArray();
            if (a.isEmpty()) return QJsonArray{oddValue()};
            const int i = int(below(std::uint32_t(a.size())));
            switch (below(4)) {
            case 0: a.append(a[i]); break;  // a repeated item: the same screen twice
            case 1: a.removeAt(i); break;
            default: a[i] = mutate(a[i], depth + 1);
            }
            return a;
        }
        return oddValue();
    }

    QJsonArray mutateEvents(QJsonArray events) {
        const int changes = 1 + int(below(3));
        for (int n = 0; n < changes; ++n) {
            const int i = int(below(std::uint32_t(events.size())));
            if (below(6) == 0) {
                events.insert(i, events[i]);  // the same event twice
                continue;
            }
            events[i] = mutate(events[i]);
        }
        return events;
    }

private:
    std::mt19937 m_random;
};

// The mutations of one run, each after the last, and a quit at the end.
QByteArray runScenario(const QJsonArray& demo, std::uint32_t firstSeed, int count) {
    double span = 0;
    for (const auto& e : demo) span = std::max(span, e.toObject()["at"].toDouble());
    span += 1;
    QJsonArray events;
    for (int k = 0; k < count; ++k) {
        Mutator mutator(firstSeed + std::uint32_t(k));
        for (const auto& value : mutator.mutateEvents(demo)) {
            QJsonObject e = value.toObject();
            if (e["event"].toString() == QLatin1String("quit")) continue;
            e["at"] = k * span + std::max(0.0, e["at"].toDouble());
            events.append(e);
        }
        events.append(QJsonObject{{"at", k * span + span - 0.5}, {"event", "state"}, {"label", QString::number(k)}});
    }
    events.append(QJsonObject{{"at", count * span}, {"event", "quit"}});
    return QJsonDocument(QJsonObject{{"events", events}}).toJson(QJsonDocument::Compact);
}

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

// Starts the program on `scenario` with `home` as its home folder.
std::unique_ptr<QProcess> start(const QString& home, const QByteArray& scenario) {
    const QString path = home + "/scenario.json";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(scenario) != scenario.size()) return nullptr;
    file.close();
    auto program = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("BRIMVALE_SCENARIO", path);
    environment.insert("BRIMVALE_CLOCK", "virtual");
    environment.remove("BRIMVALE_OUT");  // no pictures: the run is about surviving
    program->setProcessEnvironment(environment);
    program->start(qEnvironmentVariable("BRIMVALE_BINARY"), {});
    return program;
}

Outcome finish(QProcess& program) {
    Outcome outcome;
    // Four sanitized programs share what may be two cores with the other
    // tests: six mutations a run took nine minutes on eight loaded cores, four
    // take about six there; ctest stops this test after forty.
    outcome.finished = program.waitForFinished(2'340'000);
    if (!outcome.finished) {
        program.kill();
        program.waitForFinished();
    }
    outcome.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    outcome.errors = QString::fromUtf8(program.readAllStandardError());
    return outcome;
}

// The files the program left under `home` that someone else could read.
QStringList readableByOthers(const QString& home) {
    QStringList open;
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == home + "/scenario.json") continue;  // the test's own
        // The desktop sound library's cache of sample names: not ours, and
        // it holds nothing of the user's.
        if (path.startsWith(home + "/.cache/event-sound-cache")) continue;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            open.append(path);
    }
    return open;
}

}  // namespace

TEST(ScenarioFuzz, MutatedDemoScenariosNeitherCrashNorHang) {
    ASSERT_FALSE(qEnvironmentVariable("BRIMVALE_BINARY").isEmpty()) << "run through ctest";
    const QJsonArray demo = demoEvents();
    ASSERT_FALSE(demo.isEmpty()) << "the demo scenario is read from BRIMVALE_SOURCE_DIR";
    // The runs go side by side: each is one process, and CI has two cores.
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int run = 0; run < kRuns; ++run) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        ASSERT_TRUE(homes.back()->isValid());
        programs.push_back(
            start(homes.back()->path(),
                  runScenario(demo, kFirstSeed + std::uint32_t(run * kMutationsPerRun), kMutationsPerRun)));
        ASSERT_TRUE(programs.back()) << "the scenario could not be written";
    }
    for (int run = 0; run < kRuns; ++run) {
        const std::uint32_t first = kFirstSeed + std::uint32_t(run * kMutationsPerRun);
        const Outcome outcome = finish(*programs[std::size_t(run)]);
        const std::string seeds = "seeds " + std::to_string(first) + "–" + std::to_string(first + kMutationsPerRun - 1);
        EXPECT_TRUE(outcome.finished) << seeds << ": the program hung";
        EXPECT_EQ(outcome.exitCode, 0) << seeds << "\n" << outcome.errors.right(4000).toStdString();
        for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer"})
            EXPECT_FALSE(outcome.errors.contains(report)) << seeds << "\n" << outcome.errors.right(4000).toStdString();
        EXPECT_EQ(readableByOthers(homes[std::size_t(run)]->path()), QStringList{}) << seeds;
    }
}
