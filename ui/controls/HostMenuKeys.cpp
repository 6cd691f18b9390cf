/*
 * Keeps the no-op key listener on at most one component, held by weak reference so that a deleted
 * component is simply dropped.
 */
#include "ui/controls/HostMenuKeys.h"

namespace tw::ui
{
void HostMenuKeys::attachTo (juce::Component& component)
{
    if (attached.get() == &component)
        return;
    detach();
    component.addKeyListener (this);
    attached = &component;
}

void HostMenuKeys::detach()
{
    if (auto* component = attached.get())
        component->removeKeyListener (this);
    attached = nullptr;
}
} // namespace tw::ui
