// Pages (and the about text) as the user opens them: through the main view's own openers, laid
// over the main screen with its dim, as the window shows them.

#include "tools/snapshot/SnapshotPages.h"

#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
using Opener = void (*) (TickwrenMainView&);

tw::snapshot::PageOpener through (Opener open)
{
    return [open] (TickwrenAudioProcessorEditor& editor, TickwrenAudioProcessor&) {
        open (editor.getMainView());
        return true;
    };
}

const tw::snapshot::PageRegistration openedPages[] = {
    { "opened-patterns", through ([] (TickwrenMainView& v) { v.openPatternsPage(); }) },
    { "opened-samples", through ([] (TickwrenMainView& v) { v.openSamplesPage(); }) },
    { "opened-eq", through ([] (TickwrenMainView& v) { v.openFxPage (0); }) },
    { "opened-clipper", through ([] (TickwrenMainView& v) { v.openFxPage (1); }) },
    { "opened-fxchain", through ([] (TickwrenMainView& v) { v.openFxChainPage(); }) },
    { "opened-reverb", through ([] (TickwrenMainView& v) { v.openSpacePage (0); }) },
    { "opened-delay", through ([] (TickwrenMainView& v) { v.openSpacePage (1); }) },
    { "about", through ([] (TickwrenMainView& v) { v.showAboutBox(); }) },
};
} // namespace
