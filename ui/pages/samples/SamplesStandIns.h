#pragma once

// The samples page's names for the program's switch and value well.

#include "ui/controls/DragWell.h"
#include "ui/controls/LampButton.h"

using PageLamp = LampButton;
using PageWell = tw::ui::DragWell;
