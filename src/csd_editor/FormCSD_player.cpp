// The unified-file editor window: the wave player.
#include "csd_editor/FormCSD.h"
#include "runs/FormPlayer.h"

namespace zs {

void FormCSD::ShowPlayer() {
    ShowPlayerFor(this);
}

}  // namespace zs
