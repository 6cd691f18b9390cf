#pragma once

// How the patterns page picks pattern files: the two choosers' settings, the
// files its slot menu lists and the name a saved file finally gets.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct PatternFileChooser
{
    enum Kind
    {
        load,
        save
    };

    Kind kind = load;
    juce::String title;
    juce::File start;
    juce::String patterns;
    int flags = 0;

    /** "Load pattern preset": one existing file, starting in `folder`. */
    static PatternFileChooser forLoading (const juce::File& folder);
    /** "Save pattern preset", starting at the slot's name in `folder`. The
        page itself asks before a file is replaced, once, whether the name was
        typed or completed with the extension, so the chooser does not. */
    static PatternFileChooser forSaving (const juce::File& folder, const juce::String& slotName);

    std::unique_ptr<juce::FileChooser> create() const;
};

namespace tw::ui::patternFiles
{
/** The slot menu lists at most this many files. */
constexpr int maxListed = 200;

/** The file a save writes: the chosen one when it already ends in
    ".twpattern" (any case), else the chosen name with ".twpattern" added, so
    dots inside a name stay part of it. */
juce::File withPatternExtension (const juce::File& chosen);

/** The pattern files directly inside `folder`, sorted by full path, at most
    maxListed. */
juce::Array<juce::File> listFiles (const juce::File& folder);

/** Why a chosen file cannot be saved to, or an empty text when it may: a
    folder (the chooser can hand one back) is refused, and so is a name that
    leaves no visible file name once ".twpattern" is added (empty, blank, or
    starting with a dot, which file browsers and the slot menu hide). */
juce::String checkBeforeWriting (const juce::File& chosen);

/** Why a file cannot be loaded, or an empty text when it may be read. */
juce::String checkBeforeReading (const juce::File& file);

/** Why a file that passed the check still could not be read. */
juce::String unreadable (const juce::File& file);

/** A text for a message box that does not wrap: broken into lines of about
    `lineChars` characters after path separators or spaces; a single word
    longer than a line stays whole. */
juce::String breakIntoLines (const juce::String& text, int lineChars = 44);
} // namespace tw::ui::patternFiles
