/*
 * Converts the slots and the sequence to and from juce::ValueTree. makeSlotTree and
 * writePatternsTree build the trees. readPatternsTree first resets every slot and the sequence,
 * then walks the children, passing each "Slot" child to readSlotTree and each "Sequence" child to
 * readSequence. Bad numbers are clamped or defaulted rather than failing the read, and a slot
 * whose genes fail to read keeps its reset state.
 */
#include "pattern/memory/PatternTrees.h"

#include "pattern/memory/GeneStream.h"
#include "pattern/memory/PatternValuesText.h"

#include <algorithm>

namespace tw::core
{
namespace
{
const juce::Identifier slotType ("Slot");
const juce::Identifier patternsType ("Patterns");
const juce::Identifier sequenceType ("Sequence");
const juce::Identifier entryType ("Entry");
const juce::Identifier indexId ("index");
const juce::Identifier nameId ("name");
const juce::Identifier genesId ("genes");
const juce::Identifier valuesId ("values");
const juce::Identifier slotId ("slot");
const juce::Identifier barsId ("bars");

int barsOrDefault (int bars) noexcept
{
    // Any other length reads as 2; a missing property also defaults to 2. For example, 3 becomes 2
    // and 16 stays 16.
    return (bars == 2 || bars == 4 || bars == 8 || bars == 16) ? bars : 2;
}

void readSequence (const juce::ValueTree& tree, Sequence& sequence)
{
    // Every child counts as an entry whatever its type. Entries are appended after those already
    // held, so a second "Sequence" child extends the first until 16 are held.
    for (const auto& child : tree)
    {
        if (sequence.count >= Sequence::maxEntries)
            break;

        auto& entry = sequence.entries[sequence.count];
        entry.bars = barsOrDefault (static_cast<int> (child.getProperty (barsId, 2)));
        entry.slot = std::clamp (static_cast<int> (child.getProperty (slotId, 0)), 0, Slot::numSlots - 1);
        ++sequence.count;
    }
}
} // namespace

juce::ValueTree makeSlotTree (const Slot& slot, int index)
{
    juce::ValueTree tree (slotType);
    tree.setProperty (indexId, index, nullptr);
    tree.setProperty (nameId, slot.name, nullptr);
    tree.setProperty (genesId, writeGeneStream (slot.pattern), nullptr);
    tree.setProperty (valuesId, writePatternValues (slot.values), nullptr);
    return tree;
}

bool readSlotTree (const juce::ValueTree& tree, Slot& slot)
{
    Slot read;
    // Seeding with the slot's current values lets the values text overwrite only the ids it
    // contains.
    read.values = slot.values;
    read.name = tree.getProperty (nameId).toString();

    if (!readGeneStream (tree.getProperty (genesId).toString(), read.pattern))
        return false;

    readPatternValues (tree.getProperty (valuesId).toString(), read.values);
    read.used = true;
    slot.takeFrom (read);
    return true;
}

juce::ValueTree writePatternsTree (const Slot (&slots)[Slot::numSlots], const Sequence& sequence)
{
    juce::ValueTree tree (patternsType);

    for (int i = 0; i < Slot::numSlots; ++i)
        if (slots[i].used)
            tree.appendChild (makeSlotTree (slots[i], i), nullptr);

    juce::ValueTree sequenceTree (sequenceType);
    // Clamping keeps the loop within the 16 entries of the array, and a negative count writes no
    // entries.
    const int count = std::clamp (static_cast<int> (sequence.count), 0, static_cast<int> (Sequence::maxEntries));
    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree entry (entryType);
        entry.setProperty (slotId, static_cast<int> (sequence.entries[i].slot), nullptr);
        entry.setProperty (barsId, static_cast<int> (sequence.entries[i].bars), nullptr);
        sequenceTree.appendChild (entry, nullptr);
    }

    tree.appendChild (sequenceTree, nullptr);
    return tree;
}

void readPatternsTree (Slot (&slots)[Slot::numSlots], Sequence& sequence, const juce::ValueTree& tree,
                       const PatternValues& defaults)
{
    for (auto& slot : slots)
    {
        Slot empty;
        empty.values = defaults;
        slot.takeFrom (empty);
    }
    sequence = Sequence{};

    if (!tree.isValid() || !tree.hasType (patternsType))
        return;

    for (const auto& child : tree)
    {
        if (child.hasType (slotType))
        {
            // A missing index reads as -1, which isSlotIndex rejects. When two children share an
            // index, the later one replaces the earlier, because readSlotTree replaces the slot
            // whole.
            const int index = child.getProperty (indexId, -1);
            if (isSlotIndex (index))
                readSlotTree (child, slots[index]);
        }
        else if (child.hasType (sequenceType))
        {
            readSequence (child, sequence);
        }
    }
}
} // namespace tw::core
