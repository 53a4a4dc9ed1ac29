// Start-up: settings, colours and data files into the shared state, then the first window.
#include "app/Form1.h"

#include <QDir>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "app/Artwork.h"
#include "app/FormAbout.h"
#include "app/FormAssociate.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/SharedProcedures.h"
#include "app/StoredSettings.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "editing/RecentFiles.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/Paths.h"
#include "platform/text/TextRules.h"
#include "platform/windows/Twips.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

namespace {
// Set through SetCommandLine before the start window loads; ChooseWhatToOpen reads it during
// Form_Load.
QString g_commandLine;
const QString kInstallKey = QStringLiteral("Software\\Zolvane\\InstallPath\\");
const QString kBrowseFilter = QStringLiteral(
    "Csound Files (*.csd;*.orc;*.sco)|*.csd;*.orc;*.sco|CSD Files (*.csd)|*.csd"
    "|ORC Files (*.orc)|*.orc|SCO Files (*.sco)|*.sco|Text Files (*.txt)|*.txt"
    "|All Files (*.*)|*.*");
constexpr int kBrowseFlags = 4100;  // the file must exist; no read-only box
const QColor kHighlight(180, 190, 200);

// The editor window shown with a text pane focused (the one its load chose, else the
// first), so that typing starts at once.
template <class Editor>
void ShowEditor() {
    // When showing leaves the editor unloaded, there is no pane to focus.
    Editor& editor = FormInstance<Editor>::Get();
    editor.Show();
    if (!editor.IsLoaded()) return;
    const QWidget* focus = editor.focusWidget();
    // Counts focus on the pane itself or on any widget inside it; a null focus is never inside.
    auto inside = [focus](const QWidget* pane) {
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };
    // The focus the load chose is kept; LEDIT1 takes focus only when neither pane holds it.
    if (!inside(editor.LEDIT1) && !inside(editor.LEDIT2)) editor.LEDIT1->SetFocus();
}
void ShowUnifiedEditor() {
    ShowEditor<FormCSD>();
}
void ShowProjectEditor() {
    ShowEditor<FormORCSCO>();
}
}  // namespace

void Form1::SetCommandLine(const QString& commandLine) {
    g_commandLine = commandLine;
}
QString Form1::CommandLine() {
    return g_commandLine;
}

Form1::Form1() : PictureButtonForm(artwork::StartBackground(), Qt::Window) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ZolvaneStudio Startup"));
    BuildControls();
    WatchMouse();
}

void Form1::BuildControls() {
    using artwork::Look;
    picCSD->move(24, 52);
    picORCSCO->move(136, 52);
    // The grey and colour info pictures stay hidden; picInfo is built from both of them.
    QLabel* infoGray =
        AddHiddenImage(this, QStringLiteral("picInfoGray"), artwork::InfoPicture(Look::Normal));
    QLabel* infoColor =
        AddHiddenImage(this, QStringLiteral("picInfoColor"), artwork::InfoPicture(Look::Hover));
    picInfo = new PictureBox(this, QStringLiteral("picInfo"), infoGray, infoColor);
    picInfo->move(446, 5);
    AddPictureButton(picInfo);

    labelBAR = new QLabel(this);
    labelBAR->setObjectName(QStringLiteral("labelBAR"));
    // Acts as the window's drag bar (see ControlMouseMove). Its 436-pixel width stops short of
    // picInfo at x 446.
    labelBAR->setGeometry(0, 0, 436, 25);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // Rows at y 178, 198, 218, 238 and 258; the fifth label is then moved to 260 and narrowed to
    // 80 pixels as the browse command.
    for (int i = 0; i < 5; ++i) {
        LabelFiles[i] = new QLabel(this);
        LabelFiles[i]->setObjectName(QStringLiteral("LabelFiles(%1)").arg(i));
        LabelFiles[i]->setFont(font);
        QPalette palette = LabelFiles[i]->palette();
        // This colour shows only while autoFillBackground is on, which SetHighlighted switches.
        palette.setColor(QPalette::Window, kHighlight);
        palette.setColor(QPalette::WindowText, QColor(34, 49, 63));
        LabelFiles[i]->setPalette(palette);
        LabelFiles[i]->setGeometry(42, 178 + 20 * i, 423, 15);
    }
    LabelFiles[4]->setText(QStringLiteral("- BROWSE -"));
    LabelFiles[4]->setGeometry(42, 260, 80, 15);
    for (int i = 0; i < 4; ++i) {
        // The numbers 1 to 4 beside the recent rows, matching keys 1 to 4 in Form_KeyDown.
        Label[i] = new QLabel(QString::number(i + 1), this);
        Label[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Label[i]->setFont(font);
        Label[i]->setGeometry(24, 178 + 20 * i, 14, 15);
    }
}

void Form1::Form_Load() {
    SharedState& m = Module1();
    // Defaults come before ReadSettings, so stored values can replace them.
    m.PrintMargins = {10, 10, 10, 10};
    m.WindowPlacement.Maximized = true;
    m.ExitRequested = false;
    // No installer records the installed Csound here: the first start does, as one would.
    RecordInstalledCsound();
    ReadSettings();
    ReadColors();
    ReadDataFiles();
    BuildOpcodeLetterIndex();
    // The compiler log goes to a private folder of this running program.
    m.RootFolder = paths::RootFolder();
    // Runs last because it may unload the start window.
    ChooseWhatToOpen();
}

void Form1::ReadSettings() {
    SharedState& m = Module1();
    ReadStoredSettings(m);
    // Without a stored default directory, the open dialog starts in the current directory.
    CommonDialog1.InitDir = m.DefaultDirectory.isEmpty() ? QDir::currentPath() : m.DefaultDirectory;
}

void Form1::ReadColors() {
    ReadStoredColours(Module1());
}

void Form1::ReadDataFiles() {
    ReadProgramDataFiles();
}

void Form1::BuildOpcodeLetterIndex() {
    zs::BuildOpcodeLetterIndex();
}

void Form1::ChooseWhatToOpen() {
    SharedState& m = Module1();
    // A file on the command line wins over the start-up action setting.
    if (!g_commandLine.isEmpty()) {
        OpenCommandLineFile();
        return;
    }
    // Start-up action "CSD": a new untitled unified file opens, and the start window is unloaded
    // without being shown.
    if (m.StartupActionSetting == QLatin1String("CSD")) {
        m.CsdFilePath.clear();
        ShowUnifiedEditor();
        Unload();
        return;
    }
    if (m.StartupActionSetting == QLatin1String("ORCSCO")) {
        m.OrcFilePath.clear();
        m.ScoFilePath.clear();
        ShowProjectEditor();
        Unload();
        return;
    }
    // Any other setting keeps the start window and fills its four recent rows.
    for (int i = 0; i < 4; ++i) LabelFiles[i]->clear();
    const auto recent = ReadRecentFiles();
    // RecentFileList is used from index 1: entries 1 to 4 take recent[0] to recent[3].
    for (int i = 1; i <= 4; ++i) m.RecentFileList[i] = recent[i - 1];
    for (int i = 0; i < 4; ++i) {
        LabelFiles[i]->setFixedHeight(TwipsToPx(231));
        LabelFiles[i]->setText(m.RecentFileList[i + 1]);
    }
    for (int i = 0; i < 4; ++i)
        if (LabelFiles[i]->text().isEmpty()) LabelFiles[i]->setText(QStringLiteral("..."));
    // No installer records this user's first start here: a missing value counts as "1".
    if (GetRegString(HKEY_CURRENT_USER, kInstallKey, QStringLiteral("First"),
                     QStringLiteral("1")) == QLatin1String("1"))
        FormInstance<FormAssociate>::Get().Show(true, this);
}

void Form1::ShowCentred() {
    CentreOnScreen();
    Show();
    setFocus(Qt::ActiveWindowFocusReason);
}

// ---- Looks ---------------------------------------------------------------------------------

void Form1::SetHighlighted(QLabel* label, bool on) {
    // autoFillBackground both paints the kHighlight colour and marks the label as highlighted for
    // LooksNormal.
    label->setAutoFillBackground(on);
    label->update();
}

void Form1::Reset() {
    PictureButtonForm::Reset();
    for (QLabel* l : LabelFiles) SetHighlighted(l, false);
}

bool Form1::LooksNormal() const {
    // Normal only when the base buttons look normal and no file label is lit.
    return PictureButtonForm::LooksNormal() &&
           std::none_of(std::begin(LabelFiles), std::end(LabelFiles),
                        [](const QLabel* l) { return l->autoFillBackground(); });
}

void Form1::HoverOnly(PictureBox* button) {
    for (QLabel* l : LabelFiles) SetHighlighted(l, false);
    PictureButtonForm::HoverOnly(button);
}

void Form1::ControlMouseMove(QWidget* control, QMouseEvent* event) {
    // Any move over the drag bar clears every highlight.
    if (control == labelBAR) {
        Reset();
        if (event->buttons() & Qt::LeftButton) {
            // The window system moves the window; where it cannot, the window follows the
            // cursor itself.
            QWindow* handle = windowHandle();
            // startSystemMove returns false where the window system cannot move the window. The
            // window then goes to the cursor minus the offset taken at press: a press at (300,
            // 120) with the window at (200, 100) gives (100, 20), so the cursor at (350, 140)
            // moves the window to (250, 120).
            if (!handle || !handle->startSystemMove())
                move(event->globalPosition().toPoint() - dragOffset_);
            UpdateHoverRect();
        }
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (control != LabelFiles[i]) continue;
        // Only the base Reset runs here, because the loop below sets each label itself.
        PictureButtonForm::Reset();
        for (int j = 0; j < 5; ++j)
            SetHighlighted(LabelFiles[j], j == i && !LabelFiles[i]->text().isEmpty());
    }
}

void Form1::ControlPress(QWidget* control, QMouseEvent* event) {
    // Stores the cursor's offset from the window's corner for the fallback move.
    if (control == labelBAR) dragOffset_ = event->globalPosition().toPoint() - pos();
}

void Form1::ControlClick(QWidget* control) {
    if (control == picInfo) {
        picInfo_Click();
        return;
    }
    for (int i = 0; i < 5; ++i)
        if (control == LabelFiles[i]) {
            LabelFiles_Click(i);
            return;
        }
}

// ---- Commands ------------------------------------------------------------------------------

void Form1::OpenNewCsd() {
    // The button keeps its hover look as the start window goes away.
    picCSD->ShowLook(artwork::Look::Hover);
    SetButtonHeld(false);
    Module1().CsdFilePath.clear();
    ShowUnifiedEditor();
    Unload();
}

void Form1::OpenNewOrcSco() {
    picORCSCO->ShowLook(artwork::Look::Hover);
    SetButtonHeld(false);
    SharedState& m = Module1();
    m.OrcFilePath.clear();
    m.ScoFilePath.clear();
    ShowProjectEditor();
    Unload();
}

void Form1::picChiudi_Click() {
    // Tells Form_Unload to close the opcode table as well.
    Module1().ExitRequested = true;
    Unload();
}

void Form1::picInfo_Click() {
    FormInstance<FormAbout>::Get().Show(true, this);
}

void Form1::OpenDocument(const QString& path) {
    SharedState& m = Module1();
    // Only "ORC" and "SCO" go to the project editor; every other kind opens in the unified editor.
    const QString kind = DocumentKindOf(path);
    if (kind == QLatin1String("ORC")) {
        // Unlike OpenCommandLineFile, the other path of the pair is left as it stands.
        m.OrcFilePath = path;
        ShowProjectEditor();
    } else if (kind == QLatin1String("SCO")) {
        m.ScoFilePath = path;
        ShowProjectEditor();
    } else {
        m.CsdFilePath = path;
        ShowUnifiedEditor();
    }
    Unload();
}

void Form1::LabelFiles_Click(int index) {
    // Rows 0 to 3 are recent files; index 4 is the browse command.
    if (index < 4) {
        const QString caption = LabelFiles[index]->text();
        // A "..." row has no file behind it.
        if (caption == QLatin1String("...")) return;
        OpenDocument(caption);
        return;
    }
    CommonDialog1.DialogTitle = QStringLiteral("Open Files");
    CommonDialog1.FileName.clear();
    CommonDialog1.Flags = kBrowseFlags;
    CommonDialog1.CancelError = false;
    CommonDialog1.Filter = kBrowseFilter;
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.ShowOpen(this);
    // FileName was cleared above, so an empty name here means nothing was chosen.
    if (CommonDialog1.FileName.isEmpty()) return;
    Module1().StartWindowOpenPath = CommonDialog1.FileName;
    OpenDocument(Module1().StartWindowOpenPath);
}

void Form1::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    if (!PlainOrAltOnly(shift)) return;
    const int key = keyCode;
    // The key is zeroed before the command runs, because each command below may unload this
    // window.
    if (key == Qt::Key_C || key == Qt::Key_O || key == Qt::Key_B ||
        (key >= Qt::Key_1 && key <= Qt::Key_4))
        keyCode = 0;
    if (key == Qt::Key_C)
        OpenNewCsd();
    else if (key == Qt::Key_O)
        OpenNewOrcSco();
    else if (key == Qt::Key_B)
        LabelFiles_Click(4);
    else if (key >= Qt::Key_1 && key <= Qt::Key_4)
        LabelFiles_Click(key - Qt::Key_1);
}

void Form1::OpenCommandLineFile() {
    SharedState& m = Module1();
    // A quoted line loses its first and last characters, so "\"a b.csd\"" becomes a b.csd.
    if (g_commandLine.startsWith(QLatin1Char('"')))
        m.OpenRequestPath = g_commandLine.mid(1, g_commandLine.size() - 2);
    else
        m.OpenRequestPath = ExpandLongPath(g_commandLine);
    const QString kind = DocumentKindOf(m.OpenRequestPath);
    if (kind == QLatin1String("ORC")) {
        m.OrcFilePath = m.OpenRequestPath;
        // The other file of the pair is cleared, so the project editor opens only the named file.
        m.ScoFilePath.clear();
        ShowProjectEditor();
    } else if (kind == QLatin1String("SCO")) {
        m.OrcFilePath.clear();
        m.ScoFilePath = m.OpenRequestPath;
        ShowProjectEditor();
    } else {
        m.CsdFilePath = m.OpenRequestPath;
        ShowUnifiedEditor();
    }
    Unload();
}

void Form1::Form_Unload(bool& cancel) {
    (void)cancel;
    // Open files stay open for the editor windows unless the user chose to leave.
    if (Module1().ExitRequested) CloseOpcodeTable();
}

}  // namespace zs
