#pragma once

#include "TestHost.h"

#include <gtest/gtest.h>

/** A freshly loaded instance of the built bundle for each test. */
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
