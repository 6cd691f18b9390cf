#pragma once

#include "PumpUntil.h"
#include "TestHost.h"

#include <gtest/gtest.h>

/** A freshly loaded instance of the built bundle for each test. What the
    plug-in's own timer does (latency reports, served note requests) happens
    on the plug-in's message thread whenever it runs: tests wait for the
    result with tw::test::pumpUntil, never for a time. */
class HostedPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (tw::testhost::TestHost::bundlePath().isEmpty()) << "SKITTERLY_VST3 is not set";
        const auto error = host.load();
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    tw::testhost::TestHost host;
};
