#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/sound/OnDemandAudioHardware.h"
#include "platform/desktop/sound/OnDemandAudioTap.h"
#include "platform/desktop/sound/OnDemandSounds.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// Without the sound module (a broken install) nothing crashes: the output
// says once why, as a machine without a sound server does, and answers as an
// empty machine; nothing can be tapped; no sound plays, said once; the
// sounds' names are still the program's own.
TEST(OnDemandSound, WithoutItsModuleEachFormAnswersAsAMachineWithoutSoundAndSaysWhyOnce) {
    TestHost env;
    const QString missing = env.home() + "/lib/brimvale/brimvale_soundstack.so";
    const auto module = ProgramModule::soundStack(missing);
    QStringList reports;
    const auto report = [&reports](const QString& line) { reports.append(line); };

    OnDemandAudioHardware audio(module, report);
    EXPECT_TRUE(reports.isEmpty()) << "nothing is opened before the first question";
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_EQ(audio.devices(), QList<AudioDeviceID>{});
    EXPECT_FALSE(audio.volume(1).has_value());
    EXPECT_FALSE(audio.setVolume(1, 0.5f));
    EXPECT_FALSE(audio.setMuted(1, true));
    EXPECT_FALSE(audio.processes().has_value());
    EXPECT_FALSE(audio.isAvailable());
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith("sound: no sound server answers (the sound module won't open: "))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(missing)) << reports[0].toStdString();

    OnDemandAudioTap tap(module);
    EXPECT_FALSE(tap.supportsTaps());
    EXPECT_EQ(tap.createTap().status, OnDemandAudioTap::kNoTap);
    tap.destroyTap(1);

    reports.clear();
    OnDemandSounds sounds(module, report);
    EXPECT_EQ(sounds.names(), Sounds::tableNames());
    EXPECT_FALSE(sounds.play("Trumpet"));
    EXPECT_TRUE(reports.isEmpty()) << "a name with no sound opens nothing";
    for (const char* name : {"Glass", "Ping"}) EXPECT_FALSE(sounds.play(name)) << name;
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith("sounds: the sound module won't open: ")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith(" — no sounds play")) << reports[0].toStdString();
}
