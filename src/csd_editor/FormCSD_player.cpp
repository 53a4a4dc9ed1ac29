// The unified-file editor window: the wave player.
#include "csd_editor/FormCSD.h"
#include "runs/FormPlayer.h"

namespace zs {

void FormCSD::ConnectPlayerCommands() {
    for (const char* name : {"menuPlayer", "buttonPlayer"})
        if (QAction* a = Action(QLatin1String(name)))
            connect(a, &QAction::triggered, this, &FormCSD::ShowPlayer);
}

void FormCSD::ShowPlayer() {
    ShowPlayerFor(this);
}

}  // namespace zs
