// Every control's tooltip on the main screen, set once when the view is built.
// The command key is Ctrl on this platform, so the undo and redo texts say so.

#include "ui/editor/MainViewTooltips.h"

#include "ui/editor/TickwrenMainView.h"

namespace tw::ui
{
// Fourteen lines, one per style and a last one for Any, are joined with newlines so the tooltip
// shows each on its own line.
juce::String styleTooltip()
{
    return juce::StringArray {
        "Break: one-handed 16ths, accents on the 8ths, opens on 2a and 4e.",
        "Oakland: busy two-handed 16ths, holes on the backbeat, syncopated accents.",
        "Strut: sparse, the hat fills the gaps between kick and snare.",
        "Pocket: steady 16ths, an accent on every beat, ghosts between.",
        "Shuffle: strong 8ths, light 16ths: turn swing up to 60-66 %.",
        "Psy: rolling 16ths led by the offbeat; groove 0 is a straight driving roll.",
        "Disco: 16ths with the open hat on every &.",
        "One drop: reggae; light 8ths, the &'s leaning, an open on the & of 4.",
        "Pop: steady 8ths, every beat accented, pickups before 2 and 4.",
        "Motown: driving quarters, the backbeat accented.",
        "Afrobeat: busy 16ths, opens on the a's.",
        "Go-go: 16ths with opens on the a of 2 and 4: turn swing up.",
        "Hip-hop: laid-back 8ths, stray 16ths, lots of ghosts.",
        "Any: each roll picks one."
    }.joinIntoString ("\n");
}

// Knobs take their tooltip on the slider that sliderOf returns; buttons, lamps, faders and boxes
// take it directly. Each text is a literal, so the ranges, dB, ms and keys named in it do not
// follow the parameters or the key handling. A change there has to be copied here by hand.
void applyMainViewTooltips (TickwrenMainView& view)
{
    // "more..." names the send shown; showSendSection keeps its text.
    view.patternsButton.setTooltip ("Roll history, the 16 memory slots, presets and the pattern sequence (P).");
    view.samplesButton.setTooltip ("The sample pool: hear, mute, weight, level, tune and trim each sample; Autolevel, peak taming and Auto-tune (S).");
    view.eqButton.setTooltip ("The EQ: a graph with five bands and up to six more bells, and an analyser (E).");
    view.clipperButton.setTooltip ("The clipper: drive, curve, output and auto gain, with its curve drawn (C).");
    // Ctrl+Z is also written into the clear-samples question in confirmClearSamples.
    view.undoButton.setTooltip ("Undo the last change (Ctrl+Z).");
    view.redoButton.setTooltip ("Redo (Ctrl+Shift+Z).");
    // updateSampleStatus enables this button only while the pool is not the built-in one.
    view.clearButton.setTooltip ("Back to the built-in hats.");
    view.rollButton.setTooltip ("A new pattern. It stays until you roll again (or auto mutate changes it).");
    view.mutateButton.setTooltip ("Change part of the pattern now: the mutate amount of its steps.");
    sliderOf (view.densityKnob).setTooltip ("How many of the 16ths play. Up only adds hits to the same pattern.");
    sliderOf (view.grooveKnob).setTooltip ("How funky the style plays: up, more ghost notes, syncopated accents and open hats; 0, its plainest form. Never moves the timing.");
    // The swing figures are literals, not read from the swing parameter's range.
    sliderOf (view.swingKnob).setTooltip ("16th swing: 50 % straight, 54-58 % a funk lilt, 66.7 % a triplet shuffle.");
    // When closedGate flips, timerCallback refreshes this knob. openDecayKnob and snareDecayKnob
    // get the same treatment from their own gate switches.
    sliderOf (view.closedDecayKnob).setTooltip ("Closed: the closed hats' decay, the middle of their range (vari strays from it). Every hit is a pluck: no sustain. A sample with its decay switch off (samples page) plays to its end instead. Right-click: the shape of the fall (a pluck, a straight line, held), or a gate.");
    sliderOf (view.variKnob).setTooltip ("Vari: how far each hit's decay strays from the middle, at random (up to an octave each way). The closed and open hats; not the snare.");
    sliderOf (view.driftKnob).setTooltip ("A tiny pitch and tone change on every hit (up to 30 cents, a gentle low-pass), so repeats never sound machine-gunned.");
    sliderOf (view.pedalKnob).setTooltip ("The pedal chick: the foot closing the hat on beats 2 and 4 (MIDI note 44), from the shortest, darkest sample in use. It closes a ringing open hat. Off at 0.");
    sliderOf (view.pitchKnob).setTooltip ("Every hit's pitch, in semitones (with the samples' own tuning on top). Not part of a slot. Right-click: the algorithm.");
    // "The right third of the window" is drop zone 2 in dropZoneAt, the zone paintOverChildren
    // labels "capture its groove".
    sliderOf (view.captureKnob).setTooltip ("Groove capture: from the style as it is (left) to the captured loop's accents, ghosts, opens and density (right). Drop a drum loop on the right third of the window. Right-click: what is captured, a file, or forget it.");
    sliderOf (view.offbeatKnob).setTooltip ("Offbeat hats (disco, psytrance): open hats on the offbeat 8ths (the \"and\"), over whatever the pattern has there. Up to 50 % more and more of them, from 50 % every one, louder as it goes up. They use the open-hat samples (the long ones), darker when quieter, brighter when louder. Right-click: the open hats' pitch, low cut and high cut.");
    sliderOf (view.biteKnob).setTooltip ("Bite: the attack of every hit. Right, harder: the first milliseconds pushed (up to +12 dB). Left, softer: the start held back, like a lighter touch. The middle leaves the hits as they are.");
    // "Dimmed while off" is updateCutLamps: this knob drops to 0.45 alpha unless both eqOn and
    // lowCutOn are on. highCutKnob follows eqOn and highCutOn the same way.
    sliderOf (view.lowCutKnob).setTooltip ("Low cut (the FX page's band 1, its slope set there): takes the low end out of the hats. Turning it switches it on; switch it off on the FX page. Dimmed while off.");
    sliderOf (view.highCutKnob).setTooltip ("High cut (the FX page's band 5): softens the top of the hats. Turning it switches it on; switch it off on the FX page. Dimmed while off.");
    sliderOf (view.smoothKnob).setTooltip ("Smooth: tames a sharp, piercing top without dulling it: the top turned down only where it jumps out (a de-esser for hats), the hits' first milliseconds softened up top, and ringing peaks between 3 and 16 kHz pulled back. Which of the three run: right-click, or options > High smoother. On the hats (the snare too, if you ask), before the fx chain.");
    sliderOf (view.rushKnob).setTooltip ("Rush: the hats pushing forward, in one knob. It deepens the pump, adds smear and softens the attack (bite's soft side) together, on top of what those are set to.");
    sliderOf (view.pumpKnob).setTooltip ("Pump: the hats swell through each beat and dip on the next, like a sidechain on a four-to-the-floor kick. MIDI out follows with its velocities.");
    sliderOf (view.smearKnob).setTooltip ("Smear: every hit blurred over a few milliseconds, softer and wider, without a tail you hear as reverb.");
    sliderOf (view.noiseKnob).setTooltip ("Noise: a short burst of high noise under every 16th, as long as the decay, the downbeats louder. Fills the gaps between the hits.");
    // The timer shows this knob at half strength while voiceMode is above 0.5.
    sliderOf (view.chokeKnob).setTooltip ("Choke: how fast a hit stops the one still ringing. Right, cut: at once (a real hat). Left, ring: they overlap and wash. The pedal still closes an open hat at once.");
    sliderOf (view.gritKnob).setTooltip ("Grit: constant dirt on every hit: fewer samples, fewer bits, saturation. The crush glitch is the same but now and then.");
    sliderOf (view.opensKnob).setTooltip ("How many open hats. 0: closed hats only (the offbeat hats closed too; a hat you drew open stays open). The middle: the style's own. Up: more of them, up to four more a bar.");
    sliderOf (view.openDecayKnob).setTooltip ("How long the open hats ring (the middle of their range; vari varies them too). A new hit still chokes them, as choke says. Right-click: the shape of the fall, or a gate.");
    sliderOf (view.snareDecayKnob).setTooltip ("How long the snares ring: their own decay, apart from the hats' (220 ms was the old fixed one). A sample with its decay switch off (samples page) plays to its end instead. Right-click: the shape of the fall, or a gate.");
    sliderOf (view.verbSizeKnob).setTooltip ("Reverb size: from a small booth to a big space.");
    sliderOf (view.verbDecayKnob).setTooltip ("Reverb decay: how long the tail rings, 0.1 to 8 seconds.");
    sliderOf (view.verbToneKnob).setTooltip ("Reverb tone: a dark tail (left) or a bright one (right).");
    sliderOf (view.verbMixKnob).setTooltip ("Reverb mix: dry (off) to wet. After the rush row, before the FX page.");
    view.verbTypeBox.setTooltip ("Room: short and natural. Plate: dense and bright, the classic hat reverb. Hall: big and long. Spring: twangy, with a chirp.");
    // Only one delay time knob shows at a time. updateRateKnobs picks this one when delaySync is
    // on and delayMsKnob when it is off, and both only on send tab 1.
    sliderOf (view.delayNoteKnob).setTooltip ("Delay time, in time with the host: 1/64 to a whole note, straight, dotted (D) or triplet (T).");
    sliderOf (view.delayMsKnob).setTooltip ("Delay time, free: 1 ms to 2 s. A change glides, like tape.");
    sliderOf (view.delayFeedbackKnob).setTooltip ("How much of each echo comes back: 0 one echo, 100 % on and on; past 100 it grows until the saturation holds it (dub).");
    sliderOf (view.delayToneKnob).setTooltip ("A low-pass in the echoes' loop: each echo darker (left) or as bright (right). The lows are always kept out of the loop (120 Hz).");
    sliderOf (view.delayMixKnob).setTooltip ("Delay mix: dry (off) to wet.");
    view.pingPongLamp.setTooltip ("Ping-pong: the echoes bounce left and right, each pair as loud. Off: each side echoes on its own.");
    // This lamp reflects the same delaySync value that picks between the two delay time knobs.
    view.syncLamp.setTooltip ("Sync: the time as a note value at the host's tempo; off, in milliseconds.");
    view.reverbTab.setTooltip ("Show the reverb's controls here.");
    // updateRateKnobs shows the delay time knobs only while sendTab is 1.
    view.delayTab.setTooltip ("Show the delay's controls here (both stay on whichever is shown).");
    view.verbOnLamp.setTooltip ("The reverb on or off (its settings stay).");
    view.delayOnLamp.setTooltip ("The delay on or off (its settings stay).");
    view.eqLamp.setTooltip ("The EQ on or off (its page: the eq button at the top; the settings stay).");
    view.clipperLamp.setTooltip ("The clipper on or off (its page: the clipper button at the top; the settings stay).");
    // The three faders' tooltips state the same dB range and 0 dB double-click value, as text
    // only.
    view.closedFader.setTooltip ("The closed hats' level (and the pedal's): -60 dB (off) to +6 dB. Double-click: 0 dB. Right-click: pitch, low cut, high cut.");
    view.openFader.setTooltip ("The open hats' level: -60 dB (off) to +6 dB. Double-click: 0 dB. Right-click: pitch, low cut, high cut.");
    view.snareFader.setTooltip ("The snare's level: -60 dB (off) to +6 dB. Double-click: 0 dB. Right-click: pitch, low cut, high cut.");
    sliderOf (view.snareKnob).setTooltip ("Snare: a snare on 2 and 4, up to full by the middle; past it, ghost snares on the e's and a's, more and more. The built-in snare, or the sample marked snare on the samples page. MIDI out: note 38. Right-click: its pitch, low cut and high cut, and glitches on it.");
    view.makeupLamp.setTooltip ("Auto makeup: the ceiling becomes a threshold: everything over it is limited, and the result is brought back up to -0.1 dBFS. Lower the ceiling to push harder, without it getting quieter.");
    // The timer dims the ceiling knob to half strength while limiterOn is off.
    view.limitLamp.setTooltip ("The output limiter, after the volume: nothing leaves above the ceiling. 1.5 ms of latency while it is on (the host compensates).");
    view.monoLamp.setTooltip ("Mono: each hat stops the one before at once. Off (poly): a hat rings on into the next steps, as long as its decay and its envelope's release say, and the choke knob sets how much the next one cuts it. The snares are never cut by the hats.");
    // "The bar beside it" is the GR bar that paint draws from grMeter. It fills down from its top,
    // reaching a full bar at 12 dB.
    sliderOf (view.ceilingKnob).setTooltip ("The limiter's ceiling: nothing leaves Skitterly above it. The bar beside it: how much the limiter takes off.");
    sliderOf (view.panKnob).setTooltip ("Random pan: each hit lands somewhere else between left and right. The same hit of the pattern always lands in the same place.");
    sliderOf (view.widthKnob).setTooltip ("Stereo width (mid/side): 0 mono, 100 as is, 200 wide.");
    sliderOf (view.upKnob).setTooltip ("Upward compression: quiet hits (ghosts) come up towards the loud ones. Whole hits move, so the decays keep their shape; silence stays silent.");
    sliderOf (view.downKnob).setTooltip ("Downward compression: loud hits (accents, opens) come down towards the rest.");
    view.autoLamp.setTooltip ("On: every cycle (2, 4, 6 or 8 bars), the mutate amount of the pattern changes (paused while the pattern sequence plays).");
    sliderOf (view.mutateKnob).setTooltip ("How much of the pattern changes: every 2, 4 or 8 bars with auto on, or once with the mutate button.");
    sliderOf (view.anchorKnob).setTooltip ("How surely mutate keeps the style's skeleton (its main accents, opens and holes): 100 % never touches it, so the groove keeps its identity.");
    // paint draws the "cycle" caption for this box in mutateCycleArea, and for the fill box in
    // fillCycleArea.
    view.mutateEveryBox.setTooltip ("Cycle: how often auto mutate changes the pattern, every 2, 4, 6 or 8 bars. Drag up or down.");
    view.fillEveryBox.setTooltip ("Cycle: a bigger fill over the last two beats of every 2, 4, 6 or 8 bars, so long sections get an ending (with a loop: its last two beats). Off: only when you press fill. Drag up or down.");
    sliderOf (view.fillAmountKnob).setTooltip ("How busy a fill is: hardly more than the pattern (left), as before (middle), every step (right). Right-click: how many of the fill's hats ratchet, and the snare in fills.");
    // While a fill is active, the timer sets fillShown and paint writes "coming up" in
    // fillHintArea.
    view.fillButton.setTooltip ("A fill now: over the next fill window (the last two beats of the pattern or loop), or the rest of it when it is already playing. Pressed again before it plays: another take of it.");
    sliderOf (view.glitchKnob).setTooltip ("How often glitches appear. Most land on the e's and a's and at the end of bar 2. Right-click: on the snare too.");
    view.stutterLamp.setTooltip ("Retriggers at the rate.");
    view.glitchPitchLamp.setTooltip ("The hit 3 to 12 semitones up or down.");
    view.reverseLamp.setTooltip ("Backwards, swelling into the hit.");
    view.crushLamp.setTooltip ("Sample rate and bit reduction.");
    view.glitchStereoLamp.setTooltip ("Stutters ping-pong between the sides and reverses sit off centre; the dry hat stays mono.");
    // The timer keeps this lamp and noteLamp opposite by rateMode. updateRateKnobs shows the
    // matching one of rateTempoKnob and rateNoteKnob.
    view.tempoLamp.setTooltip ("Stutter rate follows the tempo (1/16T to 1/128).");
    view.noteLamp.setTooltip ("Stutter rate as a note, C1 to C7 (33 Hz to 2 kHz).");
    sliderOf (view.rateTempoKnob).setTooltip ("Stutter rate as a tempo division.");
    sliderOf (view.rateNoteKnob).setTooltip ("Stutter rate as a note: fast enough, the repeats become a pitched buzz.");
    // While preview is on, the transport line reads "playing" with the host's tempo.
    view.previewLamp.setTooltip ("Plays the pattern with the host stopped, at the host's tempo, from bar 1. Starting the host switches it off.");
    view.drawLamp.setTooltip ("Draw on the pattern: press a step and drag. Height is velocity (all the way down: a rest); soft hits use the darkest samples, hard ones the brightest. Alt-click: the pattern's own hit again. Right-click: open hat, rest, clear.");
    // The timer enables this button only while a step is drawn. In the same case
    // updateGreyedControls greys the bypass controls to 89/255 alpha.
    view.clearDrawingButton.setTooltip ("Every drawn step back to the pattern's own. While steps are drawn, the controls they bypass (style, density, groove, capture, evolve, fill amount) are greyed; touching one clears the drawing too (undo brings it back).");
    // While the sequence is held after an edit, the chain line asks the user to press chain to go
    // on.
    view.chainLamp.setTooltip ("Plays the pattern sequence (set it in patterns). While it is paused by an edit, press it to go on with the sequence.");
    view.fxChainButton.setTooltip ("The FX chain: drag grit, smear, reverb, the EQ, dynamics, width and the clipper into any order (F).");
    // The timer sets this lamp from hasLockedGlitches without notification, so it follows the
    // processor's lock state.
    view.lockGlitchesLamp.setTooltip ("Lock glitches: every step keeps the glitch it played last, so the sequence repeats as it is (the glitch lane under the step numbers shows them boxed). Off: all free again. Set single steps in the lane: click, drag, or hover and press S, P, R, C or X.");
    // Like the glitch lamp, this one follows getLockSamples on each tick without sending a
    // notification.
    view.lockSamplesLamp.setTooltip ("Lock samples: the pattern keeps its samples (its closed hats, accents, ghosts and open hats) while it keeps changing: roll, mutate and evolve leave them as they are. Saved with the pattern.");
    view.styleBox.setTooltip (styleTooltip());
}
} // namespace tw::ui
