// The project window's font commands.
#include "project_editor/FormORCSCO.h"

namespace zs {

void FormORCSCO::menuFontSize_Click(int index) {
    // The font commands of both editors come with the editing aids.
    (void)index;
}

}  // namespace zs
