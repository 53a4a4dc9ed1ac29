// The settings dialog's colour page: fifteen swatches, the colour dialog and Default; each
// change reaches the panes of the window that opened the dialog at once.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ColourSet.h"
#include "app/FormImpostazioni.h"
#include "app/Module1.h"
#include "editing/EditorPanes.h"
#include "platform/text/TextRules.h"
#include "platform/windows/NamedControl.h"

namespace zs {

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill the frame would not paint its Window palette colour, so SetBackColor would
    // change nothing on screen.
    setAutoFillBackground(true);
    setMinimumSize(42, 22);
    setCursor(Qt::PointingHandCursor);
}

// Keeps the 0x00BBGGRR value for BackColor and shows it through the palette's Window role, which
// the auto-filled background paints; update asks for the repaint.
void ColourSwatch::SetBackColor(int32_t color) {
    backColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    update();
}

void ColourSwatch::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms the click; a press with any other button disarms one already armed.
    pressed_ = event->button() == Qt::LeftButton;
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // A Click needs a left press and a left release with the pointer still inside the swatch, so
    // dragging out before releasing cancels it; pressed_ is cleared before the signal, so each
    // press gives at most one Click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit Click();
}

namespace {
struct SwatchRule {
    // Member pointers let one static table name a swatch of any form and the shared colour it
    // shows.
    ColourSwatch* FormImpostazioni::*swatch;
    int32_t SharedState::*variable;
    PaneColour member;  // where the colour is a pane member
};

// Fifteen rows, one per swatch; ShowColours and SwatchClick both walk this table, so a swatch
// missing here is never filled in and ignores clicks.
const SwatchRule kSwatches[] = {
    {&FormImpostazioni::picBackColor, &SharedState::BackgroundColor, PaneColour::BackColor},
    {&FormImpostazioni::picForeColor, &SharedState::PlainTextColor, PaneColour::None},
    {&FormImpostazioni::picSelectionBack, &SharedState::SelectionBackColor,
     PaneColour::BackColorSelected},
    {&FormImpostazioni::picSelectionFore, &SharedState::SelectionForeColor,
     PaneColour::ForeColorSelected},
    {&FormImpostazioni::picRem, &SharedState::RemindersColor, PaneColour::ForeColor},
    {&FormImpostazioni::picOrchestra, &SharedState::OrchestraColor, PaneColour::None},
    {&FormImpostazioni::picOrchestraBK, &SharedState::OrchestraBackColor, PaneColour::None},
    {&FormImpostazioni::picScore, &SharedState::CsdTagColor, PaneColour::None},
    {&FormImpostazioni::picScoreBK, &SharedState::CsdTagBackColor, PaneColour::None},
    {&FormImpostazioni::picMacros, &SharedState::MacroColor, PaneColour::None},
    {&FormImpostazioni::picMacrosBK, &SharedState::MacroBackColor, PaneColour::None},
    {&FormImpostazioni::picInstrEndin, &SharedState::InstrEndinColor, PaneColour::None},
    {&FormImpostazioni::picInstrEndinBK, &SharedState::InstrEndinBackColor, PaneColour::None},
    {&FormImpostazioni::picFiles, &SharedState::FilesColor, PaneColour::None},
    {&FormImpostazioni::picFilesBK, &SharedState::FilesBackColor, PaneColour::None},
};

}  // namespace

void FormImpostazioni::BuildColourPage() {
    Frame3 = new QGroupBox(QStringLiteral("Syntax Highlight"), FrameColors);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame4 = new QGroupBox(QStringLiteral("Text colors"), FrameColors);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Command4 = new QPushButton(QStringLiteral("Default"), FrameColors);
    Command4->setObjectName(QStringLiteral("Command4"));

    auto* grid = new QGridLayout(Frame3);
    auto label = [this](const QString& text) { return new QLabel(text, Frame3); };
    // The grid holds two blocks of three columns: block 0 uses columns 0 to 2 and block 1 columns
    // 3 to 5, so the Fore and Back headings go to columns 1, 2, 4 and 5, above the swatches.
    for (int block = 0; block < 2; ++block) {
        grid->addWidget(label(QStringLiteral("Fore:")), 0, block * 3 + 1);
        grid->addWidget(label(QStringLiteral("Back:")), 0, block * 3 + 2);
    }
    struct Row {
        const char* label;
        ColourSwatch** fore;
        const char* foreName;
        ColourSwatch** back;
        const char* backName;
    };
    const Row left[] = {
        {"Orchestra Opcode:", &picOrchestra, "picOrchestra", &picOrchestraBK, "picOrchestraBK"},
        {"CSD Tags:", &picScore, "picScore", &picScoreBK, "picScoreBK"},
        {"Macros:", &picMacros, "picMacros", &picMacrosBK, "picMacrosBK"},
        {"Instr - Endin", &picInstrEndin, "picInstrEndin", &picInstrEndinBK, "picInstrEndinBK"}};
    const Row right[] = {{"Files (\"...\"):", &picFiles, "picFiles", &picFilesBK, "picFilesBK"},
                         {"Selection:", &picSelectionFore, "picSelectionFore", &picSelectionBack,
                          "picSelectionBack"},
                         {"Reminders:", &picRem, "picRem", nullptr, nullptr}};
    // Row 0 holds the headings, so rows start at 1; for example Selection, the second right-hand
    // row, puts its label at (2, 3), picSelectionFore at (2, 4) and picSelectionBack at (2, 5).
    // The lambda takes any array, so the two lists may differ in length.
    auto addRows = [&](const auto& rows, int column) {
        int r = 1;
        for (const Row& row : rows) {
            grid->addWidget(label(QString::fromLatin1(row.label)), r, column);
            *row.fore = NewNamed<ColourSwatch>(Frame3, row.foreName);
            grid->addWidget(*row.fore, r, column + 1);
            // Reminders has no back swatch, so column 5 of its row stays empty.
            if (row.back) {
                *row.back = NewNamed<ColourSwatch>(Frame3, row.backName);
                grid->addWidget(*row.back, r, column + 2);
            }
            ++r;
        }
    };
    addRows(left, 0);
    addRows(right, 3);
    // Column 3 holds the right block's labels; the minimum width keeps them clear of the left
    // block's swatches.
    grid->setColumnMinimumWidth(3, 140);

    auto* text = new QGridLayout(Frame4);
    text->addWidget(new QLabel(QStringLiteral("BackColor:"), Frame4), 0, 0);
    picBackColor = NewNamed<ColourSwatch>(Frame4, "picBackColor");
    text->addWidget(picBackColor, 0, 1);
    text->addWidget(new QLabel(QStringLiteral("ForeColor:"), Frame4), 1, 0);
    picForeColor = NewNamed<ColourSwatch>(Frame4, "picForeColor");
    text->addWidget(picForeColor, 1, 1);

    auto* page = new QGridLayout(FrameColors);
    page->addWidget(Frame3, 0, 0, 1, 2);
    page->addWidget(Frame4, 1, 0);
    page->addWidget(Command4, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    // The stretch in the empty row 2 keeps both frames and Default at the top of the page.
    page->setRowStretch(2, 1);
}

void FormImpostazioni::ShowColours() {
    const SharedState& m = Module1();
    // Copies the shared colours into the swatches only; no pane changes. It needs BuildColourPage
    // to have run, since every swatch pointer is dereferenced.
    for (const SwatchRule& rule : kSwatches) (this->*rule.swatch)->SetBackColor(m.*rule.variable);
}

bool FormImpostazioni::PickColor(ColourSwatch* swatch) {
    CommonDialog1.CancelError = true;
    // The colour dialog has its own title, not the one a browse button left.
    CommonDialog1.DialogTitle.clear();
    // The first pick starts on the swatch's colour, later ones on the colour last chosen.
    if (!colourDialogUsed_) CommonDialog1.Color = swatch->BackColor();
    colourDialogUsed_ = true;
    CommonDialog1.Flags = 1;
    // On cancel the swatch keeps its colour; on confirm the chosen colour also stays in
    // CommonDialog1.Color, where the next pick starts.
    if (!CommonDialog1.ShowColor(this)) return false;
    swatch->SetBackColor(CommonDialog1.Color);
    return true;
}

void FormImpostazioni::SwatchClick(ColourSwatch* swatch) {
    const SwatchRule* rule = nullptr;
    // A linear search with no early exit; each swatch is in the table once, so it finds at most
    // one rule.
    for (const SwatchRule& r : kSwatches)
        if (this->*r.swatch == swatch) rule = &r;
    if (!rule) return;
    // A cancelled colour dialog changes no colour (the back colours do not follow either).
    if (!PickColor(swatch)) return;
    SharedState& m = Module1();
    // The shared value is written before the background rule runs, so BackColoursFollowBackground
    // sees the new background.
    m.*rule->variable = swatch->BackColor();
    // Only the text background drives other colours; ShowColours then redraws every swatch so they
    // show the colours that followed it.
    if (swatch == picBackColor) {
        BackColoursFollowBackground(m);
        ShowColours();
    }
    // The settings carry just this one colour and its pane member, so the active editor changes at
    // most that colour of its panes.
    PaneSettings settings;
    settings.colour = rule->member;
    settings.colourValue = swatch->BackColor();
    ApplyToActiveEditor(settings);
}

void FormImpostazioni::Command4_Click() {
    // Default resets the shared colours, redraws the swatches, then pushes every pane colour; it
    // opens no dialog and leaves colourDialogUsed_ as it was.
    ResetColoursToDefaults(Module1());
    ShowColours();
    ApplyColoursToActivePanes();
}

}  // namespace zs
