/*
 * Implements the preset strip: a 200 ms timer copies the processor's loaded preset and redraws the
 * name key only when its caption or name changes. The arrow keys step through the current kind's
 * factory-then-user list, and the name key opens a menu whose chosen id goes to handleMenuResult.
 * Save and message windows are owned AlertWindows whose asynchronous answers first check a
 * SafePointer to the bar and a per-window serial, so an answer from a replaced window does
 * nothing. Menu entries are copied into a shared list, which lets the late menu callback turn ids
 * of 1000 and up back into presets.
 */
#include "ui/presets/PresetBar.h"

#include "common/FileNames.h"
#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/PresetFiles.h"
#include "core/presets/PresetKinds.h"
#include "ui/controls/UserEdits.h"
#include "ui/look/ComponentTeardown.h"
#include "ui/look/Palette.h"

#include <map>

namespace
{
namespace palette = tw::ui::palette;
using tw::presets::Preset;

// Kind and file are not compared, so a user preset named like a factory one is still a separate
// entry.
bool sameEntry (const Preset& a, const Preset& b)
{
    return a.name == b.name && a.factory == b.factory;
}

// With nothing loaded the groove kind is used, so stepping and the menu still have a list to work
// on.
int kindOf (const std::optional<Preset>& loaded)
{
    return loaded ? loaded->kind : tw::presets::grooveKind;
}

// Clicking the bar's keys neither asks for nor takes keyboard focus.
void noFocus (juce::Component& c)
{
    c.setWantsKeyboardFocus (false);
    c.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace

// --- NameKey ----------------------------------------------------------------------

PresetBar::NameKey::NameKey (PresetBar& owner) : juce::Button ("preset"), bar (&owner)
{
    setTooltip ("Sound presets: groove (the main screen's knobs), fx (the FX page) or everything. "
                "Click for the list, saving and the folder.");
    noFocus (*this);
}

void PresetBar::NameKey::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // When highlighted, each channel's distance from 255 is divided by 1.12; for example, 143
    // becomes 255 - 112 / 1.12 = 155.
    const float lift = highlighted ? 0.12f : 0.0f;
    const auto up = [lift] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((255.0f - (float) c) / (1.0f + lift))); };
    const auto base = palette::screen;
    const auto face = juce::Colour (up (base.getRed()), up (base.getGreen()), up (base.getBlue()), base.getAlpha());

    const float w = (float) getWidth(), h = (float) getHeight();
    // Insetting by half a pixel puts the 1 px outline on whole pixels, and jmax keeps the
    // rectangle from going negative when the key is very small.
    const juce::Rectangle<float> key (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));
    g.setColour (face);
    g.fillRoundedRectangle (key, 4.0f);
    g.setColour (palette::screenDeep);
    g.drawRoundedRectangle (key, 4.0f, 1.0f);

    const auto& shown = bar->shown;
    // There is a 10 px margin on each side, the caption takes up to 80 px at the right and the
    // name takes the rest; at width 200, textWidth is 180, the caption sits at x 110 and the name
    // is 100 px wide from x 10.
    const int textWidth = juce::jmax (getWidth() - 20, 0);
    const int captionWidth = juce::jmin (textWidth, 80);
    g.setColour (palette::screenInkMuted);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (shown.caption, 10 + textWidth - captionWidth, 0, captionWidth, getHeight(),
                juce::Justification::centredRight, false);

    g.setColour (palette::screenInk);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    // Only the name is shortened with an ellipsis when too long; the caption is clipped.
    g.drawText (shown.name, 10, 0, textWidth - captionWidth, getHeight(), juce::Justification::centredLeft, true);
}

// --- PresetBar --------------------------------------------------------------------

PresetBar::PresetBar (TickwrenAudioProcessor& p) : processor (&p)
{
    // The name key is created first because it holds the bar, and refresh must come after it
    // because show repaints it.
    nameKey = std::make_unique<NameKey> (*this);
    previousKey.setTooltip ("The previous preset of this kind.");
    nextKey.setTooltip ("The next preset of this kind.");
    for (auto* key : std::initializer_list<juce::Component*> { &previousKey, nameKey.get(), &nextKey })
    {
        noFocus (*key);
        addAndMakeVisible (key);
    }
    previousKey.onClick = [this] { step (-1); };
    nextKey.onClick = [this] { step (1); };
    nameKey->onClick = [this] { showPresetsMenu(); };
    refresh();
    startTimer (200);
}

PresetBar::~PresetBar()
{
    // The timer is stopped first so that refresh cannot reach nameKey during teardown, and the
    // windows go before the key they were opened from.
    stopTimer();
    tw::ui::resetOwnedComponent (saveWindow);
    tw::ui::resetOwnedComponent (messageWindow);
    nameKey.reset();
}

void PresetBar::resized()
{
    const int w = getWidth(), h = getHeight();
    // The arrows are 28 px wide at each edge with a 2 px inset top and bottom, and the name key
    // fills the space between them with 4 px gaps.
    previousKey.setBounds (0, 2, 28, juce::jmax (0, h - 4));
    nextKey.setBounds (w - 28, 2, 28, juce::jmax (0, h - 4));
    nameKey->setBounds (32, 0, juce::jmax (0, w - 64), h);
}

int PresetBar::currentKind() const
{
    return kindOf (processor->getLoadedPreset());
}

void PresetBar::refresh()
{
    const auto loaded = processor->getLoadedPreset();
    // A preset counts as modified only when one is loaded and the parameter tree no longer matches
    // it.
    show (loaded, loaded.has_value() && ! loaded->matchesParameters (processor->getParameterTree()));
}

void PresetBar::show (const std::optional<Preset>& loaded, bool isModified)
{
    modified = isModified;
    Shown now;
    now.caption = loaded ? tw::presets::getKindKey (loaded->kind) : juce::String ("presets");
    now.name = loaded ? loaded->name + (modified ? " *" : "") : juce::String ("no preset");
    // This runs on every timer tick, so an unchanged display causes no repaint.
    if (now == shown)
        return;
    shown = now;
    nameKey->repaint();
}

void PresetBar::loadPreset (const Preset& preset)
{
    const auto report = processor->loadPreset (preset);
    // The bar shows the preset as unmodified straight away instead of waiting for the next tick; a
    // non-empty load report is shown afterwards.
    show (preset, false);
    if (report.isNotEmpty())
        showMessage ("Preset " + preset.name, report, "OK", {}, {});
}

void PresetBar::step (int delta)
{
    // One copy for both the kind and the position, so the two agree even
    // when a host restore replaces the loaded preset meanwhile.
    const auto loaded = processor->getLoadedPreset();
    const int kind = kindOf (loaded);
    auto list = tw::presets::getFactoryPresets (kind);
    for (auto& preset : tw::presets::loadUserPresets (kind))
        list.push_back (preset);
    const int n = (int) list.size();
    if (n == 0)
        return;

    // If the list holds the same entry twice, the last match is used.
    int position = -1;
    if (loaded)
        for (int i = 0; i < n; ++i)
            if (sameEntry (list[(size_t) i], *loaded))
                position = i;

    // The result wraps both ways: with n 5, position 0 and delta -1 it gives (-1 % 5 + 5) % 5 = 4.
    // When the loaded preset is not in the list, -1 goes to the last entry and +1 to the first.
    const int next = position >= 0 ? ((position + delta) % n + n) % n : (delta <= 0 ? n - 1 : 0);
    loadPreset (list[(size_t) next]);
}

void PresetBar::addKindItems (juce::PopupMenu& menu, int kind, const std::optional<Preset>& loaded,
                              std::vector<Preset>& entries) const
{
    // A tick appears only in the section for the loaded preset's own kind.
    const auto ticked = [&loaded, kind] (const Preset& p) {
        return loaded && loaded->kind == kind && sameEntry (*loaded, p);
    };

    std::vector<std::pair<juce::String, juce::PopupMenu>> groups;
    for (auto& preset : tw::presets::getFactoryPresets (kind))
    {
        // All kinds' calls share one entries vector, so each id of 1000 plus an index is unique
        // across the whole menu and cannot collide with commands 1 to 5.
        const int id = 1000 + (int) entries.size();
        entries.push_back (preset);
        if (preset.group.isEmpty())
        {
            menu.addItem (id, preset.name, true, ticked (preset));
            continue;
        }
        // Groups keep the order in which they first appear; their submenus go after the ungrouped
        // items.
        auto group = std::find_if (groups.begin(), groups.end(), [&preset] (auto& g) { return g.first == preset.group; });
        if (group == groups.end())
            group = groups.insert (groups.end(), { preset.group, juce::PopupMenu() });
        group->second.addItem (id, preset.name, true, ticked (preset));
    }
    for (auto& [name, subMenu] : groups)
        menu.addSubMenu (name, subMenu);

    const auto users = tw::presets::loadUserPresets (kind);
    if (users.empty())
        return;
    menu.addSeparator();
    menu.addSectionHeader ("yours");
    for (auto& preset : users)
    {
        const int id = 1000 + (int) entries.size();
        entries.push_back (preset);
        menu.addItem (id, preset.name, true, ticked (preset));
    }
}

juce::PopupMenu PresetBar::buildPresetsMenu (const Entries& entries) const
{
    juce::PopupMenu menu;
    const auto loaded = processor->getLoadedPreset();
    const int kind = kindOf (loaded);
    menu.addSectionHeader (tw::presets::getKindLabel (kind) + " presets");
    addKindItems (menu, kind, loaded, *entries);

    menu.addSeparator();
    // The other two kinds each get their own submenu below the current kind's section.
    for (int other : { tw::presets::grooveKind, tw::presets::fxKind, tw::presets::everythingKind })
    {
        if (other == kind)
            continue;
        juce::PopupMenu subMenu;
        addKindItems (subMenu, other, loaded, *entries);
        menu.addSubMenu (tw::presets::getKindLabel (other) + " presets", subMenu);
    }

    menu.addSeparator();
    menu.addItem (1, "Save as a groove preset...");
    menu.addItem (2, "Save as an FX preset...");
    menu.addItem (3, "Save as an everything preset...");

    // Delete is enabled only for a user preset whose file still exists on disk.
    const bool ownFile = loaded && ! loaded->factory && loaded->file.isNotEmpty() && juce::File (loaded->file).existsAsFile();
    if (ownFile)
        menu.addItem (4, "Delete \"" + loaded->name + "\"...", true);
    else
        menu.addItem (4, "Delete (your own presets only)", false);
    menu.addItem (5, "Show the presets folder");
    return menu;
}

void PresetBar::showPresetsMenu()
{
    // The shared list outlives this call, so the menu callback can still look ids up after the
    // menu closes.
    auto entries = std::make_shared<std::vector<Preset>>();
    auto menu = buildPresetsMenu (entries);
    tw::ui::showMenuForUser (menu, juce::PopupMenu::Options().withTargetComponent (nameKey.get()).withDeletionCheck (*nameKey),
                             *this, *processor, [this, entries] (int id) { handleMenuResult (id, entries); });
}

void PresetBar::handleMenuResult (int id, const Entries& entries)
{
    if (id >= 1 && id <= 3)
    {
        // The save items' ids minus one are passed on as the kind.
        showSaveDialog (id - 1);
    }
    else if (id >= 1000 && id - 1000 < (int) entries->size())
    {
        loadPreset ((*entries)[(size_t) (id - 1000)]);
    }
    else if (id == 4)
    {
        // The loaded preset is read again here, so the preset deleted is the one loaded when the
        // item is chosen. It is copied into doomed, which the callback keeps even if the bar goes
        // away.
        const auto loaded = processor->getLoadedPreset();
        if (! loaded)
            return;
        const Preset doomed = *loaded;
        juce::Component::SafePointer<PresetBar> self (this);
        showMessage ("Delete preset", "Delete \"" + doomed.name + "\"? This can't be undone.", "Delete", "Keep", [self, doomed] {
            // Only a file inside the kind's own preset folder is ever deleted.
            if (tw::presets::deleteUserPreset (doomed) && self != nullptr)
                self->nameKey->repaint();
        });
    }
    else if (id == 5)
    {
        // Reveals the parent directory of the groove kind's preset folder.
        tw::presets::getPresetFolder (tw::presets::grooveKind).getParentDirectory().revealToUser();
    }
}

void PresetBar::showSaveDialog (int kind)
{
    // Any earlier save dialog is closed, and the new serial makes its late answer do nothing.
    tw::ui::resetOwnedComponent (saveWindow);
    saveWindow = std::make_unique<juce::AlertWindow> ("Save " + tw::presets::getKindLabel (kind) + " preset", "A name for it:",
                                                      juce::MessageBoxIconType::NoIcon);
    const auto loaded = processor->getLoadedPreset();
    // The name is filled in only when the loaded preset is the user's own and of the same kind.
    const bool offerName = loaded && ! loaded->factory && loaded->kind == kind;
    saveWindow->addTextEditor ("name", offerName ? loaded->name : juce::String());
    saveWindow->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveWindow->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The kind is stored on the window so that saveDialogDismissed can read it back.
    saveWindow->getProperties().set ("kind", kind);

    juce::Component::SafePointer<PresetBar> self (this);
    const int serial = ++saveSerial;
    saveWindow->enterModalState (true, juce::ModalCallbackFunction::create ([self, serial] (int result) {
                                     if (self != nullptr)
                                         self->saveDialogDismissed (result, serial);
                                 }),
                                 false);
}

void PresetBar::saveDialogDismissed (int result, int serial)
{
    // A dialog that was replaced by a newer one answers for nothing.
    if (saveWindow == nullptr || serial != saveSerial)
        return;
    // Both values are read before the window, and with it the text editor, is destroyed.
    const int kind = (int) saveWindow->getProperties()["kind"];
    const auto name = saveWindow->getTextEditorContents ("name").trim();
    tw::ui::resetOwnedComponent (saveWindow);
    // A cancelled dialog, or a name that is blank after trimming, saves nothing.
    if (result != 1 || name.isEmpty())
        return;

    const auto target = tw::presets::findPresetSaveTarget (kind, name);
    // A default File means no usable file name could be made from the name.
    if (target.file == juce::File())
    {
        showMessage ("Preset not saved", tw::core::noFileNameMessage (name), "OK", {}, {});
        return;
    }
    // The parameters are captured now, so confirming a replace writes the values from when Save
    // was pressed.
    auto preset = tw::presets::makePresetFromParameters (processor->getParameterTree(), kind, name);
    const auto file = target.file;
    if (! target.replacesPreset)
    {
        writePreset (preset, file);
        return;
    }
    // Only the preset of this very name is ever replaced, so the question
    // names the preset that goes.
    juce::Component::SafePointer<PresetBar> self (this);
    showMessage ("Replace preset", "\"" + name + "\" exists. Replace it?", "Replace", "Cancel", [self, preset, file] {
        if (self != nullptr)
            self->writePreset (preset, file);
    });
}

void PresetBar::writePreset (Preset preset, const juce::File& file)
{
    juce::String error;
    if (! tw::presets::savePreset (preset, file, error))
    {
        showMessage ("Preset not saved", error, "OK", {}, {});
        return;
    }
    // The file path is recorded only after a successful write; the saved preset then becomes the
    // loaded one and is shown as unmodified.
    preset.file = file.getFullPathName();
    processor->setLoadedPreset (preset);
    show (preset, false);
}

void PresetBar::showMessage (const juce::String& title, const juce::String& message, const juce::String& firstButton,
                             const juce::String& secondButton, std::function<void()> action)
{
    tw::ui::resetOwnedComponent (messageWindow);
    // Two buttons mean a question; one button means a warning.
    const auto icon = secondButton.isNotEmpty() ? juce::MessageBoxIconType::QuestionIcon : juce::MessageBoxIconType::WarningIcon;
    messageWindow = std::make_unique<juce::AlertWindow> (title, message, icon);
    messageWindow->addButton (firstButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
    if (secondButton.isNotEmpty())
        messageWindow->addButton (secondButton, 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<PresetBar> self (this);
    const int serial = ++messageSerial;
    // This is true only while the bar exists and this window is still its newest message window.
    const auto ownsThisWindow = [self, serial] { return self != nullptr && self->messageWindow != nullptr && self->messageSerial == serial; };
    messageWindow->enterModalState (true, juce::ModalCallbackFunction::create ([self, ownsThisWindow, action] (int result) {
                                        if (! ownsThisWindow())
                                            return;
                                        // The window is released on a later turn of the message
                                        // loop rather than inside its own callback. If the action
                                        // opens a new message, for example a failed write, the
                                        // serial changes and this reset skips the new window.
                                        juce::MessageManager::callAsync ([self, ownsThisWindow] {
                                            if (ownsThisWindow())
                                                self->messageWindow.reset();
                                        });
                                        if (result == 1 && action)
                                            action();
                                    }),
                                    false);
}
