#include "core/UiSettings.h"

#include "core/DataFolder.h"
#include "common/UntrustedXml.h"

#include <cmath>
#include <mutex>

namespace tw::core
{
std::atomic<bool> tooltipsFlag{ true };
std::atomic<bool> verticalDragFlag{ false };

std::shared_ptr<juce::PropertiesFile> acquireUiSettings()
{
    static std::mutex mutex;
    static std::weak_ptr<juce::PropertiesFile> shared;

    const std::lock_guard<std::mutex> lock (mutex);
    if (auto existing = shared.lock())
        return existing;

    auto options = makeSettingsFileOptions (uiSettingsName);
    const auto settingsFile = getSettingsFile (uiSettingsName);

    // JUCE parses the file with the parser that can hang on damaged XML: a
    // file that is not safe to parse is set aside (kept for the user) and the
    // defaults apply.
    if (settingsFile.existsAsFile())
    {
        juce::MemoryBlock bytes;
        if (settingsFile.loadFileAsData (bytes) && bytes.getSize() > 0 &&
            !isSafeXmlText (static_cast<const char*> (bytes.getData()), bytes.getSize()))
            settingsFile.moveFileTo (settingsFile.withFileExtension (".settings-unreadable"));
    }

    auto file = std::make_shared<juce::PropertiesFile> (settingsFile, options);
    shared = file;
    return file;
}

float clampEditorScale (float scale) noexcept
{
    if (!std::isfinite (scale))
        return 1.0f;
    return juce::jlimit (0.5f, 2.0f, scale);
}

float readEditorScale (const juce::PropertiesFile& settings)
{
    const auto text = settings.getValue ("scale");
    if (text.isEmpty())
        return 1.0f;

    return clampEditorScale ((float)text.getDoubleValue());
}
} // namespace tw::core
