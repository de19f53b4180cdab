/*
 * Compares the JavaScript built for seeking and for volume steps with its exact text, and reads
 * the seek's number back.
 */
#include "platform/players/BrowserPageScripts.h"

#include <gtest/gtest.h>

TEST(BrowserPageScripts, SeekAndVolume) {
    // Whole numbers gain ".0", and small ones are written out without an exponent: 1e-7 becomes
    // 0.0000001.
    const struct {
        double seconds;
        const char* written;
    } seeks[] = {{42, "42.0"}, {12.345, "12.345"}, {0, "0.0"}, {0.1, "0.1"}, {3600.5, "3600.5"}, {1e-7, "0.0000001"}};
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.written);
        EXPECT_EQ(BrowserPageScripts::seek(s.seconds),
                  QString("(()=>{const v=document.querySelector('video,audio');if(v)v.currentTime=") + s.written +
                      ";return'ok'})()");
        EXPECT_EQ(BrowserPageScripts::decimal(s.seconds).toDouble(), s.seconds) << "reads back as the same number";
    }
    // The step is in percent and bracketed, so a negative one reads well: from 0.8, (-5)/100 leads
    // to 0.75 and the page returns "ok75".
    EXPECT_EQ(BrowserPageScripts::volume(-5),
              "(()=>{const v=document.querySelector('video,audio');if(!v)return'';"
              "v.volume=Math.min(1,Math.max(0,v.volume+(-5)/100));return'ok'+Math.round(v.volume*100)})()");
    EXPECT_EQ(BrowserPageScripts::volume(7),
              "(()=>{const v=document.querySelector('video,audio');if(!v)return'';"
              "v.volume=Math.min(1,Math.max(0,v.volume+(7)/100));return'ok'+Math.round(v.volume*100)})()");
}
