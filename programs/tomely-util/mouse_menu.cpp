// The 1.4 edition's mouse menu: the "MouseMenu:" strip opens when the
// pointer comes into the bottom-left corner and holds the pointer on its
// bar until a click on it; the viewer runs the item under the click.
#include "features/features.h"
#include "programs/tomely-util/tomely_util.h"

const char mouse_menu_text[] = " HELP, FIND,PRINT,SHELL,DIREC, QUIT";

void open_mouse_menu() {
    open_mouse_strip(mouse_menu_text);
}
