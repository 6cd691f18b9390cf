#pragma once

#include "TestFolders.h"
#include "core/DataFolder.h"
#include "core/ParameterLayout.h"

#include "../ParameterTreeFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A processor with the plug-in's own parameter layout and a throw-away data
// folder (under a fresh application-data root) for each test.
class PresetFixture : public ParameterTreeFixture
{
protected:
    void SetUp() override
    {
        makeTree (tw::core::createParameterLayout());
        appDataRoot = tw::test::uniqueTempFolder ("presets-test");
        ASSERT_TRUE (appDataRoot.createDirectory());
        dataFolder = tw::core::getDataFolderIn (appDataRoot);
    }

    void TearDown() override
    {
        ParameterTreeFixture::TearDown();
        appDataRoot.deleteRecursively();
    }

    /** The parameter's plain value, as a reader outside the preset code sees it. */
    float plain (const char* id) { return tree->getRawParameterValue (id)->load(); }

    /** Sets a plain value the way a control would. */
    void setPlain (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** The parameter's default in its own units. */
    float defaultOf (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    juce::File appDataRoot;
    juce::File dataFolder;
};
