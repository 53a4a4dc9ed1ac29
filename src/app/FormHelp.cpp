// The shortcut-help window, shown beside the editor; Esc closes it like its button.
#include "app/FormHelp.h"

#include "app/Artwork.h"
#include "app/FormAbout.h"

namespace zs {

namespace {
// Builds the help text as one HTML string from a fixed table of key/description rows and group
// titles. Small helpers escape each text and wrap it in styled paragraphs or table rows. The
// window is a fixed-size tool window with a picture strip and a read-only rich-text box that is
// filled on load. Its Close button is a picture button. Esc and the button both unload the window.
const char* kHeading = "#000080";
// kKey colours the key column of each row. kHeading colours the title, the section headings and
// the group titles.
const char* kKey = "#0000ff";

// The text is HTML-escaped, so characters such as & or < show as typed. The margins set the space
// above and below each heading.
QString Heading(const QString& text) {
    return QStringLiteral(
               "<p style=\"margin-top:10px; margin-bottom:4px\"><b><span "
               "style=\"color:%1\">%2</span></b></p>")
        .arg(QLatin1String(kHeading), text.toHtmlEscaped());
}

// A red bold "NB:" followed by the escaped text, in one paragraph.
QString Note(const QString& text) {
    return QStringLiteral(
               "<p style=\"margin-top:2px\"><b><span style=\"color:#ff0000\">NB:</span></b> %1</p>")
        .arg(text.toHtmlEscaped());
}

// One shortcut row: the keys in bold blue, the description in black.
QString Row(const QString& keys, const QString& text) {
    // Both cells are escaped, so a row such as "Find & Replace" reaches the HTML as &amp;.
    return QStringLiteral(
               "<tr><td style=\"padding-right:8px\"><b><span "
               "style=\"color:%1\">%2</span></b></td><td>%3</td></tr>")
        .arg(QLatin1String(kKey), keys.toHtmlEscaped(), text.toHtmlEscaped());
}

// The title spans both columns. The entry with an empty title gives a blank separator row.
QString Group(const QString& title) {
    return QStringLiteral(
               "<tr><td colspan=\"2\" style=\"padding-top:4px\"><span "
               "style=\"color:%1\">%2</span></td></tr>")
        .arg(QLatin1String(kHeading), title.toHtmlEscaped());
}
}  // namespace

QString ShortcutHelpText() {
    // Both members point to string literals. A null keys makes the entry a group title instead of
    // a shortcut.
    struct Line {
        const char* keys;
        const char* text;  // a group title when keys is null
    };
    // Rows are emitted in this order. The same keys can appear under different groups, such as F5
    // to F8 under both views, so each group title belongs to the rows that follow it up to the
    // next title.
    const Line rows[] = {
        {"F1",
         "On an opcode word: the Csound help for that opcode; elsewhere: the Csound help index"},
        {"F2", "Start Csound Help"},
        {"F3", "Start Csound Console Compiler"},
        {"F4", "Start CSoundAV"},
        {nullptr, "Csd view:"},
        {"F5", "Go to first instrument"},
        {"F6", "Go to previous instrument"},
        {"F7", "Go to next instrument"},
        {"F8", "Go to last instrument"},
        {nullptr, "Orc/Sco view:"},
        {"F5", "Horizontal view"},
        {"F6", "Vertical view"},
        {"F7", "Orchestra view"},
        {"F8", "Score view"},
        {"F9", "Refresh windows"},
        {"F11", "Move caret to Orchestra"},
        {"F12", "Move caret to Score"},
        {nullptr, "Csd view:"},
        {"F11", "With the split view active: move the caret to the first window"},
        {"F12", "With the split view active: move the caret to the second window"},
        {nullptr, ""},
        {"CTRL + 1", "Show/Hide Line numbers"},
        {"CTRL + 2", "Show/Hide Bookmarks"},
        {"CTRL + 3", "Show/Hide On-Line Opcode help"},
        {"CTRL + 4", "Show/Hide Toolbar"},
        {"CTRL + 5", "Show/Hide All tools"},
        {"CTRL + 6", "Restore All tools"},
        {"CTRL + 7", "Show/Hide Instrument search (only in Orc/Sco view)"},
        {"CTRL + N", "New File"},
        {"CTRL + O", "Open File"},
        {"CTRL + S", "Save File"},
        {"CTRL + P", "Print File"},
        {"CTRL + Z", "Undo"},
        {"Ctrl+Alt+Z", "Redo"},
        {"CTRL + X", "Cut"},
        {"CTRL + C", "Copy"},
        {"CTRL + V", "Paste"},
        {"CTRL + F", "Find"},
        {"CTRL + H", "Find & Replace"},
        {"CTRL + G", "Find line number"},
        {"CTRL + A", "Select All"},
        {"CTRL + B", "Insert bookmark"},
        {"CTRL + LEFT", "One word left"},
        {"CTRL + RIGHT", "One word right"},
        {"CTRL + UP", "to the beginning of paragraph"},
        {"CTRL + DOWN", "to the end of paragraph"},
        {"CTRL + HOME", "to the beginning of the text"},
        {"CTRL + END", "to the end of the text"},
        {"CTRL + PGUP", "to the beginning of the visible text"},
        {"CTRL + PGDN", "to the end of the visible text"},
        {"CTRL + Y", "deletes one line"},
        {"CTRL + R", "one word to right"},
        {"CTRL + L", "one word to left"},
        {"CTRL + U", "to the beginning of the visible text"},
        {"CTRL + D", "to the end of the visible text"},
    };
    // The body's font family and size apply to the whole text. Row and Group only set colours and
    // weight on top of them.
    QString html = QStringLiteral(
        "<html><body style=\"font-family:'Courier New',monospace; font-size:12px; "
        "color:#000000\">");
    // Only the title sets its own font size, 15 pixels against the body's 12.
    html += QStringLiteral(
                "<p style=\"margin-bottom:6px\"><b><span style=\"color:%1; "
                "font-size:15px\">ZolvaneStudio Help</span></b></p>")
                .arg(QLatin1String(kHeading));
    html +=
        Note(QStringLiteral("The on-line opcode help needs the Csound help file: choose it under "
                            "File->Settings->CSound Help."));
    html += Note(QStringLiteral(
        "As console compiler choose the console build of Csound (the csound program, usually "
        "/usr/bin/csound), not a graphical front end."));
    html += Heading(QStringLiteral("Shortcuts"));
    // The table has no spacing between cells and only 1 pixel of padding. Row keeps the keys apart
    // from the descriptions with its own 8-pixel right padding.
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    // Each entry with keys becomes a two-cell row, and any other entry becomes a spanning group
    // title.
    for (const Line& row : rows)
        html += row.keys ? Row(QLatin1String(row.keys), QLatin1String(row.text))
                         : Group(QLatin1String(row.text));
    html += QStringLiteral("</table>");
    html += Heading(QStringLiteral("MOUSE"));
    // Both items are escaped and then placed with one arg call, which fills %1 and %2 in a single
    // pass.
    html += QStringLiteral("<ul style=\"margin-top:0px\"><li>%1</li><li>%2</li></ul>")
                .arg(QStringLiteral("Left click on Opcode to view parameters").toHtmlEscaped(),
                     QStringLiteral("Right click to view popup menu (here you can launch Csound "
                                    "Opcode Help)")
                         .toHtmlEscaped());
    html += QStringLiteral("</body></html>");
    return html;
}

FormHelp::FormHelp() {
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Zolvane Help"));
    // A tool window: a narrow title bar with a close box, kept off the task bar.
    setWindowFlags(Qt::Tool);
    SetKeyPreview(true);
    // The children are placed with fixed geometries, with 8-pixel margins on each side: 410 - 2 ×
    // 8 = 394 for the picture and the text box.
    setFixedSize(410, 432);
    // Without autoFillBackground, the Window colour set in the palette below would not be painted
    // behind the children.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(193, 210, 221));
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(artwork::WavesPicture(394, 32));
    Image1->setGeometry(8, 6, 394, 32);

    RichTextBox1 = new RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    // The text box runs from y 42 to 386, which leaves room for the button row at y 396.
    RichTextBox1->setGeometry(8, 42, 394, 344);

    Command1 = NewPictureButton(this, QStringLiteral("Command1"),
                                artwork::CaptionButtonPicture(QStringLiteral("Close"), 80, 28));
    // The button picture is 80 wide, and x 165 = (410 − 80) / 2 centres it.
    Command1->move(165, 396);
    connect(Command1, &QPushButton::clicked, this, &FormHelp::Command1_Click);
}

void FormHelp::Form_Load() {
    // The text is rebuilt and set again on every load.
    RichTextBox1->setHtml(ShortcutHelpText());
    CentreOnScreen();
}

void FormHelp::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode != Qt::Key_Escape) return;
    // Setting keyCode to 0 marks Esc as handled before the window closes.
    keyCode = 0;
    Command1_Click();
}

void FormHelp::Command1_Click() {
    Unload();
}

}  // namespace zs
