// The screens' start; holds no state of its own.
#include "screens/start.h"

#include "render/world_view.h"
#include "screens/texts.h"
#include "screens/title.h"

void StartScreens()
{
    SetLevelMarkFormat(TextOf(Text::HudLevel));
    SetScreen(&TitleScreen);
}
