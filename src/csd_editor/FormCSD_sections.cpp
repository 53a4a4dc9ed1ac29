// Commands of the unified-file editor window: sections.
#include "csd_editor/FormCSD.h"

namespace zs {

void FormCSD::ConnectSectionCommands() {}

}  // namespace zs
