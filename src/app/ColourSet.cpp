// The colour table shared by the start-up and the settings dialog.
#include "app/ColourSet.h"

#include "platform/text/TextRules.h"

namespace zs {

// Builds the table on the first call only and hands back a reference to that one function-local
// copy, so the colour helpers below all walk the same entries in the same order.
const std::array<ColourEntry, 15>& ColourSet() {
    using S = SharedState;
    // An entry with follows set has 0 as its default, and that 0 is never read. Such an entry
    // comes after the colour it follows: InstrEndinColor follows OrchestraColor, which is third,
    // so a reset sees the orchestra colour's new value.
    static const std::array<ColourEntry, 15> table = {{
        {&S::BackgroundColor, "colorBackground", RGB(255, 255, 255), nullptr},
        {&S::PlainTextColor, "colorText", RGB(0, 0, 0), nullptr},
        {&S::OrchestraColor, "colorOrchestra", RGB(0, 0, 255), nullptr},
        {&S::OrchestraBackColor, "colorOrchestraBK", 0, &S::BackgroundColor},
        {&S::CsdTagColor, "colorCSD", RGB(220, 0, 110), nullptr},
        {&S::CsdTagBackColor, "colorCSDBK", 0, &S::BackgroundColor},
        {&S::RemindersColor, "colorReminders", RGB(0, 150, 0), nullptr},
        {&S::FilesColor, "colorFiles", RGB(150, 0, 0), nullptr},
        {&S::FilesBackColor, "colorFilesBK", 0, &S::BackgroundColor},
        {&S::MacroColor, "colorMacro", RGB(160, 50, 160), nullptr},
        {&S::MacroBackColor, "colorMacroBK", 0, &S::BackgroundColor},
        {&S::SelectionBackColor, "colorSelectionBack", RGB(0, 0, 0), nullptr},
        {&S::SelectionForeColor, "colorSelectionFore", RGB(255, 255, 255), nullptr},
        {&S::InstrEndinColor, "colorInstrEndin", 0, &S::OrchestraColor},
        {&S::InstrEndinBackColor, "colorInstrEndinBK", 0, &S::BackgroundColor},
    }};
    return table;
}

int32_t DefaultColour(const ColourEntry& entry, const SharedState& m) {
    // Reads the followed colour from m at call time, so the default moves with whatever that
    // colour holds now.
    return entry.follows ? m.*entry.follows : entry.defaultColour;
}

void ResetColoursToDefaults(SharedState& m) {
    // Table order matters: BackgroundColor is reset first to RGB(255, 255, 255), so
    // OrchestraBackColor, reset fourth, takes that white rather than the old background.
    for (const ColourEntry& entry : ColourSet()) m.*entry.variable = DefaultColour(entry, m);
}

void BackColoursFollowBackground(SharedState& m) {
    // Touches just the five back colours that follow BackgroundColor; InstrEndinColor follows
    // OrchestraColor and keeps its value.
    for (const ColourEntry& entry : ColourSet())
        if (entry.follows == &SharedState::BackgroundColor) m.*entry.variable = m.BackgroundColor;
}

}  // namespace zs
