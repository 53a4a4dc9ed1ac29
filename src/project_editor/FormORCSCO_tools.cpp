// The project window's toolbars and the commands reached from them and from the Tools, File
// and Info menus: runs, tool launchers, conversion to and from a unified file, printing.
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::BuildToolbars() {
    // Not built yet: the three toolbars stand empty and the layout places them.
}

void FormORCSCO::ConnectToolCommands() {
    // Not built yet: no menu item or button of these commands does anything.
}

}  // namespace zs
