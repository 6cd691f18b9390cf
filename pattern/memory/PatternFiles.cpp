/*
 * Saves one slot as an XML pattern file and loads it back. On write, a value tree holding version
 * 1, the name, the gene stream text and the values text becomes XML. On read, the XML is parsed,
 * its root tag checked, and its genes decoded into a scratch slot. The caller's slot changes only
 * after the genes have read, so a file that fails leaves it as it was.
 */
#include "pattern/memory/PatternFiles.h"
#include "common/UntrustedXml.h"

#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternValuesText.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tw::core
{
namespace
{
const juce::Identifier versionId ("version");
const juce::Identifier nameId ("name");
const juce::Identifier genesId ("genes");
const juce::Identifier valuesId ("values");

/** The file name up to its last dot: a name that is all extension is empty. */
juce::String nameBeforeLastDot (const juce::File& file)
{
    const auto name = file.getFileName();
    const int dot = name.lastIndexOfChar ('.');
    // Example: "kick.old.twpattern" gives "kick.old", ".twpattern" gives an empty name, and a name
    // without a dot is kept whole.
    return dot >= 0 ? name.substring (0, dot) : name;
}
} // namespace

juce::File getPatternFilesFolderIn (const juce::File& dataFolder)
{
    auto folder = dataFolder.getChildFile (patternFilesFolderName);
    folder.createDirectory();
    return folder;
}

bool writePatternFile (const Slot& slot, const juce::File& file)
{
    // A default-constructed File has no path, so there is nothing to write to.
    if (file == juce::File())
        return false;

    juce::ValueTree tree (patternFileRootTag);
    tree.setProperty (versionId, 1, nullptr);
    tree.setProperty (nameId, slot.name.isNotEmpty() ? slot.name : file.getFileNameWithoutExtension(), nullptr);
    tree.setProperty (genesId, writeGeneStream (slot.pattern), nullptr);
    tree.setProperty (valuesId, writePatternValues (slot.values), nullptr);

    const auto xml = tree.createXml();
    // XmlElement::writeTo goes through a TemporaryFile beside the target and
    // replaces the target only after a complete, flushed write.
    return xml != nullptr && xml->writeTo (file);
}

bool readPatternFile (const juce::File& file, Slot& slot)
{
    // The size is checked before any parsing, so an oversized file is refused without being
    // parsed.
    if (!file.existsAsFile() || file.getSize() > maxPatternFileBytes)
        return false;

    const auto xml = tw::core::parseUntrustedXml (file);
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid() || !tree.hasType (patternFileRootTag))
        return false;

    Slot read;
    if (!readGeneStream (tree.getProperty (genesId).toString(), read.pattern))
        return false;

    // Starting from the caller's values means any id the file's text lacks keeps the caller's
    // value; readPatternValues' result is ignored, so a file without readable values still loads.
    read.values = slot.values;
    readPatternValues (tree.getProperty (valuesId).toString(), read.values);
    read.name = tree.hasProperty (nameId) ? tree.getProperty (nameId).toString() : nameBeforeLastDot (file);
    read.used = true;

    slot.takeFrom (read);
    return true;
}
} // namespace tw::core
