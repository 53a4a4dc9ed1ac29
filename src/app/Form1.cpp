// Start-up: settings, colours and data files into the shared state, then the first window.
#include "app/Form1.h"

#include <QDir>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ColourSet.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/SharedProcedures.h"
#include "app/modRegistry.h"
#include "csd_editor/FormCSD.h"
#include "csd_editor/RecentFiles.h"
#include "platform/Paths.h"
#include "platform/TextRules.h"
#include "platform/Twips.h"
#include "project_editor/FormORCSCO.h"

namespace zs {

namespace {
QString g_commandLine;
const QString kSettingsKey = QStringLiteral("Software\\Zolvane\\Settings\\");
const QString kColorsKey = QStringLiteral("Software\\Zolvane\\Colors\\");

QString ReadUser(const QString& key, const QString& name) {
    return GetRegString(HKEY_CURRENT_USER, key, name, QString());
}
}  // namespace

void Form1::SetCommandLine(const QString& commandLine) {
    g_commandLine = commandLine;
}
QString Form1::CommandLine() {
    return g_commandLine;
}

Form1::Form1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ZolvaneStudio Startup"));
    SetKeyPreview(true);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        LabelFiles[i] = new QLabel(this);
        LabelFiles[i]->setObjectName(QStringLiteral("LabelFiles%1").arg(i));
        layout->addWidget(LabelFiles[i]);
    }
    LabelFiles[4]->setText(QStringLiteral("- BROWSE -"));
    resize(489, 305);
}

void Form1::Form_Load() {
    SharedState& m = Module1();
    m.PrintMargins = {10, 10, 10, 10};
    m.WindowPlacement.Maximized = true;
    m.ExitRequested = false;
    ReadSettings();
    ReadColors();
    ReadDataFiles();
    BuildOpcodeLetterIndex();
    // The compiler log goes to a private folder of this running program.
    m.RootFolder = paths::RootFolder();
    ChooseWhatToOpen();
}

void Form1::ReadSettings() {
    SharedState& m = Module1();
    m.CsoundHelpFile = ReadUser(kSettingsKey, QStringLiteral("FileGuida"));
    m.CsoundExePath = ReadUser(kSettingsKey, QStringLiteral("FileCSound"));
    m.WinsoundExePath = ReadUser(kSettingsKey, QStringLiteral("FileWinsound"));
    m.CSoundAVExePath = ReadUser(kSettingsKey, QStringLiteral("FileDirectCSound"));
    m.CSoundAVHtmlHelpFile = ReadUser(kSettingsKey, QStringLiteral("FileGuidaHtml"));
    m.WaveEditorPath = ReadUser(kSettingsKey, QStringLiteral("WaveEditor"));
    m.DefaultDirectory = ReadUser(kSettingsKey, QStringLiteral("WorkingDirectory"));
    m.TabSizeSetting = ReadUser(kSettingsKey, QStringLiteral("TabSize"));
    m.DefaultFontSizeSetting = ReadUser(kSettingsKey, QStringLiteral("DefaultFontSize"));
    m.DefaultFontNameSetting = ReadUser(kSettingsKey, QStringLiteral("DefaultFontName"));
    m.RememberLayout = ReadUser(kSettingsKey, QStringLiteral("SaveToolsPreferences"));
    m.StartupActionSetting = ReadUser(kSettingsKey, QStringLiteral("StartupAction"));
    m.WheelLinesSetting = ReadUser(kSettingsKey, QStringLiteral("WheelLines"));
    m.AutoIndentSetting = ReadUser(kSettingsKey, QStringLiteral("AutoIndent"));

    const auto wheel = ToUInt8(Val(m.WheelLinesSetting));
    m.WheelScrollLines = (!wheel || *wheel == 0 || *wheel > 6) ? 3 : *wheel;

    if (m.AutoIndentSetting.isEmpty()) m.AutoIndentSetting = QStringLiteral("0");
    const double indent = Val(m.AutoIndentSetting);
    if (indent < 0 || indent > 1) m.AutoIndentSetting = QStringLiteral("0");

    if (m.DefaultFontSizeSetting.isEmpty()) m.DefaultFontSizeSetting = QStringLiteral("10");
    // A size that does not fit is a failing step: the size keeps its previous value.
    if (const auto size = ToInt16(Val(m.DefaultFontSizeSetting))) m.EditorFontSize = *size;

    if (m.DefaultFontNameSetting.isEmpty())
        m.DefaultFontNameSetting = QStringLiteral("Courier New");

    CommonDialog1.InitDir = m.DefaultDirectory.isEmpty() ? QDir::currentPath() : m.DefaultDirectory;

    if (m.TabSizeSetting.isEmpty()) m.TabSizeSetting = QStringLiteral("8");
    const double tab = Val(m.TabSizeSetting);
    if (tab < 2 || tab > 30) m.TabSizeSetting = QStringLiteral("8");

    m.CsoundHelpFile = TrimBlanks(m.CsoundHelpFile);
    m.CSoundAVHtmlHelpFile = TrimBlanks(m.CSoundAVHtmlHelpFile);

    if (m.RememberLayout.isEmpty()) m.RememberLayout = QStringLiteral("YES");
    if (m.StartupActionSetting.isEmpty()) m.StartupActionSetting = QStringLiteral("STARTWINDOW");
}

void Form1::ReadColors() {
    SharedState& m = Module1();
    // A stored colour is the text's leading number; an empty one takes its default, which
    // for back colours is the background colour just read.
    for (const ColourEntry& entry : ColourSet()) {
        const QString text = ReadUser(kColorsKey, QString::fromLatin1(entry.storedName));
        const auto value = text.isEmpty() ? std::nullopt : ToInt32(Val(text));
        m.*entry.variable = value ? *value : DefaultColour(entry, m);
    }
}

void Form1::ReadDataFiles() {
    ReadCsdKeywords(paths::ProgramDataFile(QStringLiteral("csd.txt")));
    ReadScoreKeywords(paths::ProgramDataFile(QStringLiteral("score.txt")));
    ReadOpcodeTable(paths::ProgramDataFile(QStringLiteral("opcode.txt")));
}

void Form1::BuildOpcodeLetterIndex() {
    zs::BuildOpcodeLetterIndex();
}

void Form1::ChooseWhatToOpen() {
    SharedState& m = Module1();
    if (!g_commandLine.isEmpty()) {
        OpenCommandLineFile();
        return;
    }
    if (m.StartupActionSetting == QLatin1String("CSD")) {
        m.CsdFilePath.clear();
        FormInstance<FormCSD>::Get().Show();
        Unload();
        return;
    }
    if (m.StartupActionSetting == QLatin1String("ORCSCO")) {
        m.OrcFilePath.clear();
        m.ScoFilePath.clear();
        FormInstance<FormORCSCO>::Get().Show();
        Unload();
        return;
    }
    for (int i = 0; i < 4; ++i) LabelFiles[i]->clear();
    const auto recent = ReadRecentFiles();
    for (int i = 1; i <= 4; ++i) m.RecentFileList[i] = recent[i - 1];
    for (int i = 0; i < 4; ++i) {
        LabelFiles[i]->setFixedHeight(TwipsToPx(231));
        LabelFiles[i]->setText(m.RecentFileList[i + 1]);
    }
    for (int i = 0; i < 4; ++i)
        if (LabelFiles[i]->text().isEmpty()) LabelFiles[i]->setText(QStringLiteral("..."));
    // The first-run association dialog comes with the start window's own work.
}

void Form1::ShowCentred() {
    if (QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Show();
}

void Form1::OpenCommandLineFile() {
    SharedState& m = Module1();
    if (g_commandLine.startsWith(QLatin1Char('"')))
        m.OpenRequestPath = g_commandLine.mid(1, g_commandLine.size() - 2);
    else
        m.OpenRequestPath = ExpandLongPath(g_commandLine);
    const QString kind = DocumentKindOf(m.OpenRequestPath);
    if (kind == QLatin1String("ORC")) {
        m.OrcFilePath = m.OpenRequestPath;
        m.ScoFilePath.clear();
        FormInstance<FormORCSCO>::Get().Show();
    } else if (kind == QLatin1String("SCO")) {
        m.OrcFilePath.clear();
        m.ScoFilePath = m.OpenRequestPath;
        FormInstance<FormORCSCO>::Get().Show();
    } else {
        m.CsdFilePath = m.OpenRequestPath;
        FormInstance<FormCSD>::Get().Show();
    }
    Unload();
}

void Form1::Form_Unload(bool& cancel) {
    (void)cancel;
    // Open files stay open for the editor windows unless the user chose to leave.
    if (Module1().ExitRequested) CloseOpcodeTable();
}

}  // namespace zs
