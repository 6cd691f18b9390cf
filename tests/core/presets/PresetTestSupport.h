#pragma once

#include "TestFolders.h"
#include "core/DataFolder.h"
#include "core/ParameterLayout.h"

#include "../ParameterTreeFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <string>
#include <vector>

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

/** The names of the entries in `folder` as the file system holds them (raw
    bytes, hidden ones included), read without JUCE's string handling. */
inline std::vector<std::string> rawEntryNames (const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
        names.push_back (entry.path().filename().string());
    return names;
}

/** True when `bytes` is well-formed UTF-8 (no cut or overlong sequences). */
inline bool isWellFormedUtf8 (const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = (unsigned char) bytes[i];
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if (((unsigned char) bytes[i + k] >> 6) != 0x2)
                return false;
        if ((length == 2 && lead < 0xc2) || (length == 3 && lead == 0xe0 && (unsigned char) bytes[i + 1] < 0xa0)
            || (length == 4 && lead == 0xf0 && (unsigned char) bytes[i + 1] < 0x90))
            return false;
        i += length;
    }
    return true;
}

/** A name of `count` CJK ideographs (three bytes each in UTF-8). */
inline juce::String cjkName (int count)
{
    juce::String name;
    for (int i = 0; i < count; ++i)
        name += juce::String::charToString ((juce::juce_wchar) (0x4e00 + i));
    return name;
}
