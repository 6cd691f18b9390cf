/*
 * Builds a full-window page with two sections, reverb and delay, switched by two radio tabs. Every
 * control of both sections is created and bound at construction, and showSection only changes
 * which ones are visible. Each binding's user-edit callback, and reset, report to onChange, so the
 * owner hears only edits made on this page. The delay's two time knobs share one place, and the
 * timer swaps them when the sync switch changes. A click outside the panel or a plain Escape
 * closes the page through onClose.
 */
#include "ui/pages/fx/SpaceOverlay.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/Palette.h"
#include "ui/look/PanelDrawing.h"
#include "ui/pages/fx/PageFrame.h"
#include "ui/pages/fx/ParameterEdits.h"

namespace palette = tw::ui::palette;

SpaceOverlay::SpaceOverlay (TickwrenAudioProcessor& owner, int initialSection)
    : verbSizeKnob ("size", palette::indigo, "small", "huge"),
      verbDecayKnob ("decay", palette::indigo, "0.1 s", "8 s"),
      verbToneKnob ("tone", palette::indigo, "dark", "bright"),
      verbMixKnob ("mix", palette::indigo, "dry", "wet"),
      verbPredelayKnob ("predelay", palette::indigo, "0", "250"),
      verbDiffusionKnob ("diffusion", palette::indigo, "echo", "dense"),
      verbModKnob ("modulation", palette::indigo, "still", "lush"),
      verbLowCutKnob ("low cut", palette::rose, "off", "1k"),
      verbHighCutKnob ("high cut", palette::rose, "1k", "off"),
      verbWidthKnob ("width", palette::olive, "mono", "200"),
      verbDuckDepthKnob ("duck depth", palette::knobFill, "none", "deep"),
      verbDuckReleaseKnob ("duck release", palette::knobFill, "fast", "slow"),
      delayNoteKnob ("time", palette::indigo, "1/64", "1/1"),
      delayMsKnob ("time", palette::indigo, "1 ms", "2 s"),
      delayFeedbackKnob ("feedback", palette::indigo, "0", "110"),
      delayToneKnob ("tone", palette::indigo, "dark", "bright"),
      delayMixKnob ("mix", palette::indigo, "dry", "wet"),
      delaySatKnob ("saturation", palette::umber, "clean", "dirty"),
      delayWowKnob ("wow", palette::umber, "steady", "tape"),
      delayFlutterKnob ("flutter", palette::umber, "steady", "worn"),
      delayLowCutKnob ("low cut", palette::rose, "off", "1k"),
      delayHighCutKnob ("high cut", palette::rose, "1k", "off"),
      delayWidthKnob ("width", palette::olive, "mono", "200"),
      delayDuckDepthKnob ("duck depth", palette::knobFill, "none", "deep"),
      delayDuckReleaseKnob ("duck release", palette::knobFill, "fast", "slow"),
      processor (&owner)
{
    closeButton.setButtonText ("close");
    resetButton.setButtonText ("reset");
    resetButton.setTooltip ("Every control on this page back to how it starts.");
    reverbTab.setButtonText ("reverb");
    delayTab.setButtonText ("delay");
    // One radio group makes the tabs exclusive; clicking toggles the state, and each tab's onClick
    // then picks its section.
    for (auto* tab : { &reverbTab, &delayTab })
    {
        tab->setRadioGroupId (tabRadioGroup, juce::dontSendNotification);
        tab->setClickingTogglesState (true);
    }
    for (auto* button : { &closeButton, &resetButton, &reverbTab, &delayTab })
        addAndMakeVisible (*button);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    // Reset acts on the section showing at that moment.
    resetButton.onClick = [this] { resetSection(); };
    reverbTab.onClick = [this] { showSection (reverbSection); };
    delayTab.onClick = [this] { showSection (delaySection); };

    bindLamp (verbOnLamp, "verbOn", "The reverb on or off (the fx chain's switch too).");
    bindTypeBox();
    bindLamp (verbDuckLamp, "verbDuck", "Duck: the reverb dips while the hats play and swells in the gaps.");
    bindKnob (verbSizeKnob, "verbSize", "The space's size: the tank's lines, shorter or longer.");
    bindKnob (verbDecayKnob, "verbDecay", "How long the tail rings (T60), 0.1 to 8 seconds.");
    bindKnob (verbToneKnob, "verbTone",
              "How fast the top dies away in the tail: dark (left) or as long as the rest (right).");
    bindKnob (verbMixKnob, "verbMix", "Dry (off) to wet.");
    bindKnob (verbPredelayKnob, "verbPredelay",
              "A gap before the reverb starts, up to 250 ms: the hit stays clear in front of its tail.");
    bindKnob (verbDiffusionKnob, "verbDiffusion",
              "How much the input is smeared before the tank: low, separate early echoes; high, a smooth wash.");
    bindKnob (verbModKnob, "verbMod", "The tank's lines wobble a little: a lusher, less metallic tail (and slightly detuned).");
    bindKnob (verbLowCutKnob, "verbLowCut",
              "Takes the lows out of the reverb only (12 dB/oct), so it stays out of the kick's way.");
    bindKnob (verbHighCutKnob, "verbHighCut",
              "Takes the top off the reverb only (12 dB/oct): a softer, darker tail without dulling the hats.");
    bindKnob (verbWidthKnob, "verbWidth", "The tail's width: mono, as it is (100 %), or wider (up to 200 %).");
    bindKnob (verbDuckDepthKnob, "verbDuckDepth", "How far duck pushes the tail down while the hats play.");
    bindKnob (verbDuckReleaseKnob, "verbDuckRelease", "How fast the tail swells back after the hats, 20 ms to 1 s.");

    bindLamp (delayOnLamp, "delayOn", "The delay on or off (the fx chain's switch too).");
    bindLamp (pingPongLamp, "delayPingPong",
              "Ping-pong: the echoes bounce left and right, each pair as loud. Off: each side echoes on its own.");
    bindLamp (delaySyncLamp, "delaySync", "Sync: the time as a note value at the host's tempo; off, in milliseconds.");
    bindLamp (delayDuckLamp, "delayDuck", "Duck: the echoes dip while the hats play and come up in the gaps.");
    bindKnob (delayNoteKnob, "delayNote",
              "Delay time, in time with the host: 1/64 to a whole note, straight, dotted (D) or triplet (T).");
    bindKnob (delayMsKnob, "delayMs", "Delay time, free: 1 ms to 2 s. A change glides, like tape.");
    bindKnob (delayFeedbackKnob, "delayFeedback",
              "How much of each echo comes back: past 100 % it grows until the saturation holds it.");
    bindKnob (delayToneKnob, "delayTone", "A low-pass in the loop: each echo darker (left) or as bright (right).");
    bindKnob (delayMixKnob, "delayMix", "Dry (off) to wet.");
    bindKnob (delaySatKnob, "delaySat", "Saturation in the loop: the echoes get dirtier as they repeat.");
    bindKnob (delayWowKnob, "delayWow", "A slow wobble of the time (tape), up to 1.5 %.");
    bindKnob (delayFlutterKnob, "delayFlutter", "A fast wobble (6 Hz), up to 0.3 %: a worn tape machine.");
    bindKnob (delayLowCutKnob, "delayLowCut", "A high-pass in the loop: each echo thinner (120 Hz at first).");
    bindKnob (delayHighCutKnob, "delayHighCut",
              "The echoes' high cut (12 dB/oct, after the loop): softer repeats without darkening the loop. All the "
              "way right: off.");
    bindKnob (delayWidthKnob, "delayWidth", "The echoes' width: mono, as they are (100 %), or wider (up to 200 %).");
    bindKnob (delayDuckDepthKnob, "delayDuckDepth", "How far duck pushes the echoes down while the hats play.");
    bindKnob (delayDuckReleaseKnob, "delayDuckRelease", "How fast the echoes come back after the hats, 20 ms to 1 s.");

    // Controls are added hidden by the bind functions; showSection runs only now, once every
    // control exists, to set visibility and lay them out. Any initialSection other than
    // delaySection shows the reverb.
    setWantsKeyboardFocus (true);
    showSection (initialSection);
    startTimer (timerMs);
}

SpaceOverlay::~SpaceOverlay()
{
    // The timer stops before the bindings go, so no tick runs during teardown; the bindings are
    // released here, before any member control is destroyed.
    stopTimer();
    sliderAttachments.clear();
    buttonAttachments.clear();
    typeAttachment.reset();
}

// ---- binding ---------------------------------------------------------------------

void SpaceOverlay::bindLamp (LampButton& lamp, const juce::String& id, const juce::String& tooltip)
{
    // Added hidden; showSection decides whether it shows.
    addChildComponent (lamp);
    lamp.setTooltip (tooltip);
    // An unknown id leaves the lamp unbound, and it then reports no edits.
    if (tw::ui::fx::findParameter (processor->getParameterTree(), id) == nullptr)
        return;
    // The lamp's own click callback also fires when the host, undo or a preset
    // switches it: only the user's click is an edit of this page.
    auto binding = std::make_unique<tw::ui::ButtonBinding> (processor->getParameterTree(), id, lamp);
    binding->onUserEdit = [this] { reportUserEdit(); };
    buttonAttachments.push_back (std::move (binding));
}

void SpaceOverlay::bindKnob (Knob& knob, const juce::String& id, const juce::String& tooltip)
{
    addChildComponent (knob);
    auto& slider = knob.getSlider();
    // With an unknown id the knob is still added, only without a binding.
    if (tw::ui::fx::findParameter (processor->getParameterTree(), id) != nullptr)
    {
        auto binding = std::make_unique<tw::ui::SliderBinding> (processor->getParameterTree(), id, slider);
        binding->onUserEdit = [this] { reportUserEdit(); };
        sliderAttachments.push_back (std::move (binding));
    }
    slider.setTooltip (tooltip);
    // Runs whether or not a binding was made, so the knob updates from its slider as it now
    // stands.
    knob.sliderValueChanged();
}

void SpaceOverlay::bindTypeBox()
{
    // Item ids run from 1 for room to 4 for spring.
    verbTypeBox.addItemList ({ "room", "plate", "hall", "spring" }, 1);
    // The box takes no keyboard focus, so keys keep reaching the page.
    verbTypeBox.setWantsKeyboardFocus (false);
    addChildComponent (verbTypeBox);
    if (tw::ui::fx::findParameter (processor->getParameterTree(), "verbType") != nullptr)
    {
        typeAttachment = std::make_unique<tw::ui::ComboBoxBinding> (processor->getParameterTree(), "verbType", verbTypeBox);
        typeAttachment->onUserEdit = [this] { reportUserEdit(); };
    }
    verbTypeBox.setTooltip (
        "Room: short and natural. Plate: dense and bright. Hall: big and long. Spring: twangy, with a chirp.");
}

void SpaceOverlay::reportUserEdit()
{
    // With no onChange set, an edit is simply not reported.
    if (onChange)
        onChange();
}

// ---- sections ----------------------------------------------------------------------

std::array<Knob*, 12> SpaceOverlay::allKnobs()
{
    // Reverb knobs in layout order: index i goes to row i / 6 and column i % 6.
    return { &verbSizeKnob,      &verbDecayKnob,   &verbToneKnob,    &verbMixKnob,
             &verbPredelayKnob,  &verbDiffusionKnob, &verbModKnob,   &verbLowCutKnob,
             &verbHighCutKnob,   &verbWidthKnob,   &verbDuckDepthKnob, &verbDuckReleaseKnob };
}

std::array<Knob*, 12> SpaceOverlay::delayKnobs()
{
    // delayNoteKnob stands at index 0. delayMsKnob is not listed; it takes delayNoteKnob's bounds
    // after layout.
    return { &delayNoteKnob,    &delayFeedbackKnob, &delayToneKnob,   &delayMixKnob,
             &delaySatKnob,     &delayWowKnob,      &delayFlutterKnob, &delayLowCutKnob,
             &delayHighCutKnob, &delayWidthKnob,    &delayDuckDepthKnob, &delayDuckReleaseKnob };
}

std::vector<juce::Component*> SpaceOverlay::reverbControls()
{
    std::vector<juce::Component*> controls { &verbOnLamp, &verbDuckLamp, &verbTypeBox };
    for (auto* knob : allKnobs())
        controls.push_back (knob);
    return controls;
}

std::vector<juce::Component*> SpaceOverlay::delayControlsWithoutTime()
{
    std::vector<juce::Component*> controls { &delayOnLamp, &delaySyncLamp, &delayDuckLamp, &pingPongLamp };
    const auto knobs = delayKnobs();
    // Starts at 1 to leave out delayNoteKnob, whose visibility also depends on sync.
    for (size_t i = 1; i < knobs.size(); ++i)
        controls.push_back (knobs[i]);
    return controls;
}

bool SpaceOverlay::syncOn() const { return tw::ui::fx::isSwitchOn (processor->getParameterTree(), "delaySync"); }

void SpaceOverlay::showSection (int newSection)
{
    section = newSection;
    const bool delay = section == delaySection;
    // Set without notification, so showSection does not fire the tabs' onClick and call itself
    // again.
    reverbTab.setToggleState (!delay, juce::dontSendNotification);
    delayTab.setToggleState (delay, juce::dontSendNotification);
    for (auto* c : reverbControls())
        c->setVisible (!delay);
    for (auto* c : delayControlsWithoutTime())
        c->setVisible (delay);
    // syncShown records what is shown now, so tick acts only on a later change.
    syncShown = syncOn();
    delayNoteKnob.setVisible (delay && syncShown);
    delayMsKnob.setVisible (delay && !syncShown);
    resized();
    repaint();
}

void SpaceOverlay::tick()
{
    const bool sync = syncOn();
    // Returns early while sync is unchanged, so visibility is touched only when the switch flips,
    // whatever flipped it.
    if (sync == syncShown)
        return;
    syncShown = sync;
    // The two time knobs share one place, so no new layout is needed.
    const bool delay = section == delaySection;
    delayNoteKnob.setVisible (delay && sync);
    delayMsKnob.setVisible (delay && !sync);
}

juce::StringArray SpaceOverlay::resetIdsFor (int forSection)
{
    // 17 delay ids, both time parameters included whichever one shows; any other section gets the
    // 15 reverb ids.
    if (forSection == delaySection)
        return { "delayOn",      "delayPingPong", "delaySync",    "delayDuck",     "delayNote",     "delayMs",
                 "delayFeedback", "delayTone",    "delayMix",     "delaySat",      "delayWow",      "delayFlutter",
                 "delayLowCut",  "delayHighCut",  "delayWidth",   "delayDuckDepth", "delayDuckRelease" };
    return { "verbOn",       "verbType",      "verbDuck",    "verbSize",   "verbDecay",
             "verbTone",     "verbMix",       "verbPredelay", "verbDiffusion", "verbMod",
             "verbLowCut",   "verbHighCut",   "verbWidth",   "verbDuckDepth", "verbDuckRelease" };
}

void SpaceOverlay::resetSection()
{
    // Reported once, before the writes, because they go straight to the parameters rather than
    // through a control's user edit.
    reportUserEdit();
    for (const auto& id : resetIdsFor (section))
        tw::ui::fx::resetToDefaultAsGesture (processor->getParameterTree(), id);
}

// ---- layout, painting, input ---------------------------------------------------------

void SpaceOverlay::resized()
{
    const int W = getWidth(), H = getHeight();
    // The panel is at most 860 by 420, with at least 20 px of margin on each side, and is centred.
    // For example, a 1000 by 600 page gives 860 by 420 at (70, 90).
    const int pw = juce::jmax (juce::jmin (W - 40, 860), 0), ph = juce::jmax (juce::jmin (H - 40, 420), 0);
    panelBounds = { (W - pw) / 2, (H - ph) / 2, pw, ph };
    const int x0 = panelBounds.getX() + 18, iw = juce::jmax (pw - 36, 0), ih = juce::jmax (ph - 24, 0);
    const int right = x0 + iw;

    const int hh = juce::jmin (ih, 30);
    const int buttonY = panelBounds.getY() + 14, buttonH = juce::jmax (hh - 4, 0);
    const int closeW = juce::jmin (iw, 70);
    closeButton.setBounds (right - closeW, buttonY, closeW, buttonH);
    resetButton.setBounds (closeButton.getX() - 8 - 70, buttonY, 70, buttonH);
    reverbTab.setBounds (x0 + 160, buttonY, 80, buttonH);
    delayTab.setBounds (x0 + 160 + 80 + 6, buttonY, 80, buttonH);

    const int rowY = panelBounds.getY() + 12 + hh + 12;
    // The row height is clamped between 0 and 30, so a short panel cannot make it negative.
    const int rh = juce::jlimit (0, 30, panelBounds.getBottom() - rowY);
    const int lampY = rowY + (rh - 22) / 2;
    // A control that does not fit moves left by half of what is missing.
    const auto place = [right] (juce::Component& c, int x, int y, int w, int h)
    {
        // For example, with right = 760 a control at x = 700 and 120 wide misses by 60 and is
        // placed at 670.
        const int missing = x + w - right;
        c.setBounds (missing > 0 ? x - missing / 2 : x, y, w, h);
    };

    // The reverb and delay rows use the same place; only the visible section's controls show
    // there.
    verbOnLamp.setBounds (x0, lampY, 70, 22);
    // The type box is at most 120 wide, and narrower when the inner width minus 86 is smaller.
    const int boxW = juce::jmax (juce::jmin (iw - 86, 120), 0);
    place (verbTypeBox, x0 + 86, rowY + 2, boxW, juce::jmax (rh - 4, 0));
    place (verbDuckLamp, verbTypeBox.getRight() + 16, lampY, 80, 22);

    delayOnLamp.setBounds (x0, lampY, 70, 22);
    place (pingPongLamp, x0 + 86, lampY, 110, 22);
    place (delaySyncLamp, pingPongLamp.getRight() + 16, lampY, 80, 22);
    place (delayDuckLamp, delaySyncLamp.getRight() + 8, lampY, 80, 22);

    const int knobTop = rowY + rh + 14;
    // Both sections' knobs get the same positions; only visibility tells them apart.
    layOutKnobs (allKnobs(), knobTop, x0, iw);
    layOutKnobs (delayKnobs(), knobTop, x0, iw);
    // Must follow the delay layout, because it copies delayNoteKnob's fresh bounds.
    delayMsKnob.setBounds (delayNoteKnob.getBounds());
}

void SpaceOverlay::layOutKnobs (const std::array<Knob*, 12>& knobs, int top, int x0, int iw)
{
    // Six columns of iw / 6, each knob at most 96 wide and centred, in rows 99 tall with 14 px
    // gaps. For example, iw = 824 gives a column of 137 and an offset of 20, and the second row
    // starts 113 below the first.
    const int column = iw / 6;
    const int width = juce::jmin (column, 96);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const int row = (int)i / 6, col = (int)i % 6;
        const int y = top + row * (99 + 14);
        knobs[i]->setBounds (x0 + col * column + (column - width) / 2, y, width, 99);
    }
}

void SpaceOverlay::paint (juce::Graphics& g)
{
    tw::ui::paintPageFrame (g, *this, panelBounds);
    const int x0 = panelBounds.getX() + 18;
    tw::ui::fx::paintPageTitle (g, *this, section == delaySection ? "delay" : "reverb",
                                { x0, panelBounds.getY() + 12, 150, 30 });
    // The note sits 30 px above the panel's bottom edge.
    tw::ui::fx::paintPageNote (g, *this, "kept with the project and by fx chain presets; not in slots. Escape closes.",
                               { x0, panelBounds.getBottom() - 30, 600, 20 });
}

void SpaceOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Only a click outside the panel closes the page; a click on empty panel area does nothing.
    if (!panelBounds.contains (e.getPosition()) && onClose)
        onClose();
}

bool SpaceOverlay::keyPressed (const juce::KeyPress& key)
{
    // Unlike the EQ and clipper page, only a plain Escape closes it; with a modifier the key is
    // passed on by returning false.
    if (!tw::ui::fx::isPlainEscape (key))
        return false;
    if (onClose)
        onClose();
    return true;
}
