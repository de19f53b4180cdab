#include "support/TestHost.h"

#include "base/Formatters.h"
#include "base/ScanLog.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextMeasurer.h"

#include <QFile>

namespace {
// Everything the process keeps beyond one host: the measurer in use, the
// formatters' locale and zone, the log's folder and clock and the marquee's table of text widths.
// A test starts from the program's defaults and leaves them behind it.
void resetGlobals() {
    TextMeasurer::install(nullptr);
    Formatters::setLocale({});
    Formatters::setTimeZone({});
    ScanLog::reset();
    ScanLog::useClock(nullptr);
    Marquee::clearWidths();
}
}  // namespace

TestHost::TestHost() : TestHost(Options{}) {}

TestHost::TestHost(Options options) {
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", m_home.path().toUtf8());
    resetGlobals();
    SimulatedHost::Options hostOptions;
    if (options.defaultsInFile) hostOptions.defaultsFile = defaultsPath();
    if (options.keychainInFile) hostOptions.keychainFolder = m_home.path() + "/Library/Keychains/Brimvale";
    auto reports = m_reports;
    hostOptions.report = [reports](const QString& text) { reports->append(text); };
    m_host = std::make_unique<SimulatedHost>(std::move(hostOptions));
    Host::install(m_host.get());
    ScanLog::useClock(&m_host->clock());
}

TestHost::~TestHost() {
    Host::install(nullptr);
    m_host.reset();
    resetGlobals();
    qputenv("HOME", m_oldHome);
}

QString TestHost::defaultsPath() const { return m_home.path() + "/Library/Preferences/com.halvane.app.json"; }

QStringList TestHost::logLines() const {
    QFile file(ScanLog::path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QStringList TestHost::logMessages() const {
    QStringList messages;
    for (const auto& line : logLines()) messages.append(line.mid(24));  // "yyyy-MM-dd HH:mm:ss.SSS "
    return messages;
}
