// The project window: load, opening a project from one path, modified marks and closing.
#include "project_editor/FormORCSCO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QTimer>

#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/modRegistry.h"
#include "csd_editor/DocumentSave.h"
#include "csd_editor/EditorPanes.h"
#include "csd_editor/EditorPlacement.h"
#include "csd_editor/PanelValues.h"
#include "platform/LeditControl.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/TextRules.h"

namespace zs {

namespace {

void MakeNormal(const QString& path) {
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

QString FindPartnerFile(const QString& path, const QString& newKind) {
    if (path.size() < 3) return QString();
    // A hidden file does not count as a partner.
    return paths::ExistingFileInAnyCase(path.left(path.size() - 3) + newKind, false);
}

FormORCSCO::FormORCSCO() {
    setObjectName(QStringLiteral("FormORCSCO"));
    SetKeyPreview(true);
    LEDIT1 = new LeditControl(this);
    LEDIT1->setObjectName(QStringLiteral("LEDIT1"));
    LEDIT2 = new LeditControl(this);
    LEDIT2->setObjectName(QStringLiteral("LEDIT2"));
    LabelOrchestra = new QLabel(QStringLiteral("File Orchestra:"), this);
    LabelOrchestra->setObjectName(QStringLiteral("LabelOrchestra"));
    LabelScore = new QLabel(QStringLiteral("File Score:"), this);
    LabelScore->setObjectName(QStringLiteral("LabelScore"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(LabelOrchestra, 0, 0);
    layout->addWidget(LEDIT1, 1, 0);
    layout->addWidget(LabelScore, 2, 0);
    layout->addWidget(LEDIT2, 3, 0);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FormORCSCO::Timer1_Timer);
    resize(800, 600);
}

FormORCSCO::~FormORCSCO() = default;

void FormORCSCO::Form_Load() {
    SharedState& m = Module1();
    m.ProjectLayout = QStringLiteral("orizzontale");
    setWindowTitle(kAppVersionTitle);
    m.OrcBookmarksChanged = false;
    m.ScoBookmarksChanged = false;
    m.ExitRequested = false;
    const auto tab = ToInt32(Val(m.TabSizeSetting));
    for (LeditControl* e : {LEDIT1, LEDIT2}) {
        if (tab) e->SetTabStopSize(*tab);
        e->ClearModify(2);
        ApplyPaneColours(*e);
    }
    // Without the panel toggles of the full window, a panel stored as "HIDE" is hidden here.
    const StoredPanels stored = ReadStoredPanels();
    m.LineNumbersVisible = !stored.lineNumbersHidden;
    m.OnLineHelpVisible = !stored.onLineHelpHidden;
    m.ToolbarVisible = !stored.toolbarHidden;
    for (LeditControl* e : {LEDIT1, LEDIT2}) {
        e->SetFontName(m.DefaultFontNameSetting);
        // A size of 0 or less (a hand-edited store) is not applied.
        if (m.EditorFontSize > 0) e->SetFontSize(m.EditorFontSize);
    }
    m.EditorFontName = LEDIT1->FontName();
    const bool indent = Val(m.AutoIndentSetting) == 1;
    LEDIT1->SetAutoIndent(indent);
    LEDIT2->SetAutoIndent(indent);
    ApplyWindowPlacement(*this, m.WindowPlacement);
    if (!m.OrcFilePath.isEmpty()) {
        OpenProjectFile(m.OrcFilePath);
    } else if (!m.ScoFilePath.isEmpty()) {
        OpenProjectFile(m.ScoFilePath);
    } else {
        m.OrcFilePath = kUntitled;
        m.ScoFilePath = kUntitled;
    }
    Timer1->start();
}

void FormORCSCO::OpenProjectFile(const QString& path) {
    SharedState& m = Module1();
    m.OpenRequestPath = path;
    const QString kind = path.right(3).toUpper();
    const bool orchestra = kind == QLatin1String("ORC");
    if (!orchestra && kind != QLatin1String("SCO")) return;
    LeditControl* mainEdit = orchestra ? LEDIT1 : LEDIT2;
    LeditControl* partnerEdit = orchestra ? LEDIT2 : LEDIT1;
    QString& mainPath = orchestra ? m.OrcFilePath : m.ScoFilePath;
    QString& partnerPath = orchestra ? m.ScoFilePath : m.OrcFilePath;
    QLabel* mainLabel = orchestra ? LabelOrchestra : LabelScore;
    QLabel* partnerLabel = orchestra ? LabelScore : LabelOrchestra;
    const QString mainCaption =
        orchestra ? QStringLiteral("File Orchestra: ") : QStringLiteral("File Score: ");
    const QString partnerCaption =
        orchestra ? QStringLiteral("File Score: ") : QStringLiteral("File Orchestra: ");

    mainPath = path;
    LEDIT1->Clear();
    LEDIT2->Clear();
    mainEdit->LoadFromFile(mainPath);
    mainLabel->setText(mainCaption + mainPath);
    MakeNormal(mainPath);
    partnerPath = FindPartnerFile(path, orchestra ? QStringLiteral("sco") : QStringLiteral("orc"));
    if (!partnerPath.isEmpty()) {
        partnerEdit->LoadFromFile(partnerPath);
        partnerLabel->setText(partnerCaption + partnerPath);
        MakeNormal(partnerPath);
    }
    CommonDialog1.InitDir = path;
    LEDIT1->ClearModify(2);
    LEDIT2->ClearModify(2);
    mainEdit->SetFocus();
}

void FormORCSCO::Timer1_Timer() {
    if (LEDIT1->IsModified(2) && !LabelOrchestra->text().endsWith(QLatin1Char('*')))
        LabelOrchestra->setText(LabelOrchestra->text() + QLatin1Char('*'));
    if (LEDIT2->IsModified(2) && !LabelScore->text().endsWith(QLatin1Char('*')))
        LabelScore->setText(LabelScore->text() + QLatin1Char('*'));
}

void FormORCSCO::TrovaPosForm() {
    StoreWindowPlacement(*this, Module1().WindowPlacement);
}

bool FormORCSCO::SaveText(LeditControl* edit, const QString& path) {
    if (IsUnnamed(path) || !SavePaneText(*edit, path, QStringLiteral("Exit Program"))) return false;
    edit->ClearModify(2);
    return true;
}

void FormORCSCO::Form_Unload(bool& cancel) {
    SharedState& m = Module1();
    struct Text {
        LeditControl* edit;
        QString path;
        QString message;
    };
    const Text texts[] = {
        {LEDIT1, m.OrcFilePath,
         QStringLiteral("File Orchestra has changed!\r\nDo you want to save it?")},
        {LEDIT2, m.ScoFilePath,
         QStringLiteral("File Score has changed!\r\nDo you want to save it?")}};
    bool scoreNo = false;
    for (const Text& t : texts) {
        if (!t.edit->IsModified(2)) continue;
        const int answer = MsgBox(t.message, 51, QStringLiteral("Exit Program"));
        if (answer == vbCancel) {
            cancel = true;
            return;
        }
        // A text that cannot be saved keeps the window open: nothing is lost.
        if (answer == vbYes && !SaveText(t.edit, t.path)) {
            cancel = true;
            return;
        }
        if (answer == vbNo && t.edit == LEDIT2) scoreNo = true;
    }
    if (!scoreNo && m.RememberLayout == QLatin1String("YES")) StorePanelValues(false);
    if (!UnloadingByProgram() || m.ExitRequested) CloseOpcodeTable();
    if (!m.RootFolder.isEmpty()) QFile::remove(m.RootFolder + QStringLiteral("tmp.txt"));
    Timer1->stop();
}

}  // namespace zs
