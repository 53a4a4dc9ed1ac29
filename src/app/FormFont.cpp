// The editor-font chooser.
#include "app/FormFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "platform/windows/NamedControl.h"
#include "platform/windows/RichTextBox.h"

namespace zs {

// Lets the user pick EditorFontName from the list supplied by FontChooser, with the face in use
// and the default face shown beside a sample. Clicking an entry changes only the sample and its
// caption. Apply and Exit writes the chosen name to EditorFontName and refuses an empty name;
// Cancel and Esc unload without writing. Restore Default Font writes the fixed face to
// DefaultFontNameSetting, then selects and samples it, and leaves EditorFontName alone. Form_Load
// widens the dialog, up to nine tenths of the screen width, so that both captions fit on one line.
FormFont::FormFont() : FontChooser(QStringLiteral("FormFont")) {
    setWindowTitle(QStringLiteral("Select font"));
    SetKeyPreview(true);
    // The label pointer is taken by reference so the lambda fills the member field directly. Only
    // the two value labels are made bold.
    auto label = [this](QLabel*& member, const char* name, const QString& text, bool bold) {
        member = NewNamed<QLabel>(this, name, text);
        if (bold) {
            QFont f = member->font();
            f.setBold(true);
            member->setFont(f);
        }
    };
    label(Label3, "Label3", QStringLiteral("Current Font:"), false);
    label(lblActual, "lblActual", QString(), true);
    label(Label5, "Label5", QStringLiteral("Default Font:"), false);
    label(lblDefault, "lblDefault", QString(), true);
    // A face that is not installed is named with the face drawn in its place: a long caption
    // wraps rather than running past the dialog's edge.
    for (QLabel* value : {lblActual, lblDefault}) value->setWordWrap(true);
    Command1 = MakeButton("Command1", QStringLiteral("&Apply and Exit"));
    Command2 = MakeButton("Command2", QStringLiteral("&Cancel"));
    Command3 = MakeButton("Command3", QStringLiteral("&Restore Default Font"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lblEsempio, 0, 1);
    // The list spans rows 1 to 3 of column 0, so the sample and the two caption rows sit to its
    // right.
    grid->addWidget(List1, 1, 0, 3, 1);
    grid->addWidget(Text1, 1, 1);
    auto* current = new QHBoxLayout;
    current->addWidget(Label3);
    current->addWidget(lblActual, 1);
    grid->addLayout(current, 2, 1);
    auto* standard = new QHBoxLayout;
    standard->addWidget(Label5);
    standard->addWidget(lblDefault, 1);
    grid->addLayout(standard, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(Command1, &QPushButton::clicked, this, &FormFont::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormFont::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormFont::Command3_Click);
    resize(620, 360);
}

void FormFont::Form_Load() {
    const SharedState& m = Module1();
    lblActual->setText(FaceCaption(m.EditorFontName));
    lblEsempio->setText(QStringLiteral("Example (%1):").arg(m.EditorFontName));
    lblDefault->setText(FaceCaption(m.DefaultFontNameSetting));
    FillList();
    SelectFont(m.EditorFontName, true);
    SampleFont(m.EditorFontName, false);
    unsetCursor();
    // Wide enough for both captions on one line where the screen has the room (with a margin
    // for the window's frame, not known before it is shown).
    layout()->activate();
    // missing is the largest shortfall between a caption's text width and its label's width, and
    // it stays 0 when both fit. Example: a 400-pixel caption in a 300-pixel label gives 100, so a
    // 620-wide dialog asks for 720. On a screen with 700 pixels available, room is 630, and the
    // dialog becomes max(620, min(720, 630)) = 630. The width never shrinks below its current
    // value.
    int missing = 0;
    for (const QLabel* value : {lblActual, lblDefault})
        missing = std::max(missing, value->fontMetrics().horizontalAdvance(value->text()) -
                                        value->contentsRect().width());
    // Without a screen the size is left as it is.
    if (QScreen* screen = this->screen()) {
        const int room = screen->availableGeometry().width() * 9 / 10;
        resize(std::max(width(), std::min(width() + missing, room)), height());
    }
    CentreOnScreen();
    List1->setFocus();
}

void FormFont::List1_Click() {
    // A click changes only the preview; no setting is touched until Apply and Exit.
    const QString name = SelectedEntry();
    SampleFont(name, false);
    lblEsempio->setText(QStringLiteral("Example (%1):").arg(name));
}

void FormFont::Command1_Click() {
    const QString name = ChosenName();
    // Nothing is chosen: the message is shown and the dialog stays open.
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("No font selected!"), 64);
        return;
    }
    Module1().EditorFontName = name;
    Unload(UnloadMode::Program);
}

void FormFont::Command2_Click() {
    // Cancel writes nothing, so EditorFontName keeps its value on entry.
    Unload(UnloadMode::Program);
}

void FormFont::Command3_Click() {
    SharedState& m = Module1();
    // Only the default face changes, and it takes effect at once even if the dialog is then
    // cancelled. EditorFontName is not touched here.
    m.DefaultFontNameSetting = QStringLiteral("Courier New");
    SelectFont(m.DefaultFontNameSetting, false);
    SampleFont(m.DefaultFontNameSetting, false);
    lblEsempio->setText(QStringLiteral("Example (%1):").arg(m.DefaultFontNameSetting));
}

void FormFont::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode == Qt::Key_Escape) {
        // Esc behaves exactly as Cancel.
        keyCode = 0;
        Command2_Click();
    }
}

}  // namespace zs
