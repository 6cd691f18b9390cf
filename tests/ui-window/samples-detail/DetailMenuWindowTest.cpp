#include "ui/samples-detail/DetailFixture.h"

// The editor's menus in a real window: a click on the note or section button
// opens its menu (later, asynchronously) beside the button; dismissing it
// changes nothing.

namespace tw::test
{
TEST_F (DetailTest, MenusOpenBesideTheirButtonsAndADismissChangesNothing)
{
    openWithThreeHits();
    WindowBench bench (*page);
    const auto before = processor->getSampleSettings();
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (juce::Button* button : { (juce::Button*) &detail->noteButton, (juce::Button*) &detail->sectionButton })
    {
        const auto centre = page->getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat();
        bench.mouseDown (centre);
        bench.mouseUp (centre);
        pumpUntil ([&modal] { return modal.getNumModalComponents() == 1; });
        ASSERT_EQ (modal.getNumModalComponents(), 1) << button->getButtonText();

        const auto menuBounds = modal.getModalComponent (0)->getScreenBounds();
        const auto buttonBounds = button->getScreenBounds();
        EXPECT_LE (std::abs (menuBounds.getX() - buttonBounds.getX()), 8) << button->getButtonText();
        EXPECT_TRUE (menuBounds.getY() >= buttonBounds.getBottom() - 2 || menuBounds.getBottom() <= buttonBounds.getY() + 2)
            << "beside the button, not over it";

        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([&modal] { return modal.getNumModalComponents() == 0; });
        EXPECT_EQ (modal.getNumModalComponents(), 0);
    }
    EXPECT_TRUE (processor->getSampleSettings() == before);
}
} // namespace tw::test
