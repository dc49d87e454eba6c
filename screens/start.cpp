// The screens' start; holds no state of its own.
#include "screens/start.h"

#include "screens/title.h"

void StartScreens()
{
    SetScreen(&TitleScreen);
}
