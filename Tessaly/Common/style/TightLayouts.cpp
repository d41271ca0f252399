/*
 * Both constructors zero the spacing and margins, so the widgets they hold sit edge to edge.
 */
#include "style/TightLayouts.h"

TightVBoxLayout::TightVBoxLayout()
{
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}

TightHBoxLayout::TightHBoxLayout()
{
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}
