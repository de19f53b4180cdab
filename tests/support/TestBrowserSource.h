#pragma once

#include "base/WebEndpoints.h"
#include "media/sources/BrowserSource.h"
#include "support/TestHost.h"

// A browser source on a test host's simulated services, with the web
// endpoints its thumbnails come from.
struct TestBrowserSource {
    explicit TestBrowserSource(TestHost& env)
        : endpoints(env.defaults(), {}),
          source(BrowserSource::Services{
              env.host().runningApplications(),
              env.host().appleScript(),
              env.host().audioHardware(),
              env.clock(),
              endpoints,
              {env.host().runningApplications(), env.host().appleEvents(), env.clock(), env.host().threads()}}) {}

    WebEndpoints endpoints;
    BrowserSource source;
};
