// Every command of the unified-file editor's menus, context menu and toolbar, clicked in turn
// on a document as a composer would: each opens its window, asks its question or does its
// work, and nothing else. On an empty document the search commands refuse; without help files
// the help commands say where to set them; a toolbar key that names no command does nothing.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsdSnippets.h"
#include "editing/LineNumberGutter.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/FileProperties.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/processes/Shell.h"

using namespace zs;

QT_BEGIN_NAMESPACE
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A short unified file; the caret positions below are lines and positions of it.
const QByteArray kDocument =
    "<CsoundSynthesizer>\n"      // 1
    "<CsOptions>\n"              // 2
    "-odac\n"                    // 3
    "</CsOptions>\n"             // 4
    "<CsInstruments>\n"          // 5
    "sr = 44100\n"               // 6
    "ksmps = 32\n"               // 7
    "nchnls = 2\n"               // 8
    "0dbfs = 1\n"                // 9
    "instr 1\n"                  // 10
    "kamp = .6\n"                // 11
    "asig oscil kamp, 440, 1\n"  // 12
    "     outs asig, asig\n"     // 13
    "endin\n"                    // 14
    "</CsInstruments>\n"         // 15
    "<CsScore>\n"                // 16
    "f1 0 16384 10 1\n"          // 17
    "i1 0 2\n"                   // 18
    "</CsScore>\n"               // 19
    "</CsoundSynthesizer>\n";    // 20

struct Caret {
    int line = 12;
    int pos = 12;  // inside the use of "kamp"
};

// What a command did that a composer sees: windows shown modally above the editor (and
// closed again here), windows left open beside it, message boxes, file, printer and help
// dialogs, programs started.
struct Seen {
    QStringList modal;
    QStringList modeless;
    QStringList messages;
    QStringList dialogs;
    QStringList started;
};

// One row: what clicking the item must show, and the state it must leave.
struct Effect {
    QString modal = {};
    QString modeless = {};
    QString message = {};
    QString dialog = {};
    QString started = {};
    Caret caret = {};
    std::function<void(FormCSD&)> arrange = nullptr;
    std::function<void(FormCSD&)> check = nullptr;
};

// The items that run one command, and what that command must do.
struct Row {
    QStringList items;
    Effect effect;
};

QStringList One(const QString& s) {
    return s.isEmpty() ? QStringList() : QStringList{s};
}

class EditorCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        test::LoadDataTables();
        SharedState& m = Module1();
        m.WindowPlacement = {0, 0, 12000, 9000, false};
        m.DefaultFontNameSetting = QStringLiteral("DejaVu Sans Mono");
        m.DefaultFontSizeSetting = QStringLiteral("10");
        m.EditorFontSize = 10;
        m.TabSizeSetting = QStringLiteral("8");
        m.RememberLayout = QStringLiteral("NO");
        m.RootFolder = dir.path() + "/";
        // Stand-ins: nothing is run here; the run windows are only shown and closed.
        m.CsoundExePath = dir.file("bin/csound");
        m.WinsoundExePath = dir.file("winsound/winsound");
        m.CSoundAVExePath = dir.file("csoundav/CSoundAV");
        // A small manual: index, one opcode's page and the command-line flags page.
        for (const char* page : {"index.html", "oscil.html", "CommandFlags.html"})
            test::WriteFile(dir.file(QStringLiteral("manual/") + page), "<html></html>");
        m.CsoundHelpFile = dir.file("manual/index.html");
        m.CSoundAVHtmlHelpFile = dir.file("csoundav.html");
        test::WriteFile(m.CSoundAVHtmlHelpFile, "<html></html>");
        m.DefaultDirectory = dir.path();

        // A terminal and a calculator on a PATH of their own.
        programs_ = std::make_unique<test::ProgramsOnPath>(dir.file("path"));
        programs_->Install("xterm");
        programs_->Install("galculator");
        Shell::SetStartHook([this](const ShellJob& job) {
            seen_.started << Job(job.program, job.arguments, job.workingFolder);
            return true;
        });
        FileProperties::SetFileManagerHook([this](const QString& uri) {
            seen_.dialogs << QStringLiteral("properties: ") + uri;
            return true;
        });

        doc = dir.file("song.csd");
        other = dir.file("other.csd");
        test::WriteFile(doc, kDocument);
        test::WriteFile(other, "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
        PushRecentFile(other);  // the document goes above it when it opens
        m.CsdFilePath = doc;
        f = &FormInstance<FormCSD>::Get();
        f->Show();
        test::Pump(20);
    }

    void TearDown() override {
        Shell::SetStartHook(nullptr);
        FileProperties::SetFileManagerHook(nullptr);
        programs_.reset();
        CloseOwnedWindows();
        if (FormCSD* w = FormInstance<FormCSD>::Peek()) {
            w->menuPopup->hide();
            w->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            w->Unload();
        }
        test::Pump();
        MsgBoxScript::Clear();
        DialogScript::Clear();
        CloseOpcodeTable();
        ResetModule1();
    }

    // A message box as "text [style, title]"; without a title of its own a box shows the
    // program's title.
    static QString Message(const QString& text, int style,
                           const QString& title = QStringLiteral("ZolvaneStudio")) {
        return QStringLiteral("%1 [%2, %3]").arg(text).arg(style).arg(title);
    }

    static QString Job(const QString& program, const QStringList& arguments,
                       const QString& folder) {
        return (QStringList{program} + arguments).join(QLatin1Char(' ')) +
               (folder.isEmpty() ? QString() : QStringLiteral(" in ") + folder);
    }

    // The document as it was opened, the caret in it, and nothing seen yet.
    void Reset(const Caret& caret) {
        SharedState& m = Module1();
        CloseOwnedWindows();
        f->menuPopup->hide();
        if (f->LEDIT2->isVisible()) f->UnsplitView();
        f->ShowAllPanels();
        f->setGeometry(f->screen()->availableGeometry());
        m.EditorFontSize = 10;
        f->LEDIT1->SetFontSize(10);
        m.EditorFontName = m.DefaultFontNameSetting;
        m.HelpKeyword.clear();
        m.ActiveEditorKind.clear();
        m.FindTarget.clear();
        m.ReplaceTarget.clear();
        m.GoToLineTarget.clear();
        f->CommonDialog1.InitDir.clear();
        f->Bookmarks.Clear();
        m.CsdBookmarksChanged = false;
        ASSERT_TRUE(test::WriteFile(doc, kDocument));
        f->LoadCurrentFile(doc);
        ASSERT_EQ(f->LEDIT1->Text(), QString::fromLatin1(kDocument));
        if (emptyDocument_) {
            f->LEDIT1->Clear();
            f->LEDIT1->ClearModify(2);
            m.CsdFilePath = QStringLiteral("[Untitled]");
        }
        Put(caret);
        f->LEDIT1->SetFocus();
        QApplication::clipboard()->clear();
        test::Pump();
        MsgBoxScript::Clear();
        DialogScript::Clear();
        seen_ = {};
    }

    void Put(const Caret& caret) {
        LeditControl* pane = f->LEDIT1;
        pane->StartLine = pane->EndLine = caret.line;
        pane->StartPos = pane->EndPos = caret.pos;
        pane->SetSelection();
    }

    // Clicks an item as a composer does: a toolbar button with the mouse; a menu item inside
    // its open menu; a context-menu item after a right click at the caret of the main pane.
    void Click(const QString& name) {
        QAction* a = f->Action(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        ASSERT_TRUE(a->isVisible()) << name.toStdString();
        if (QWidget* button = f->Toolbar1->widgetForAction(a)) {
            ASSERT_TRUE(button->isVisible()) << name.toStdString();
            // The main part of a button with a drop-down arrow.
            const int side = std::min(button->width(), button->height());
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(side / 2, button->height() / 2));
            return;
        }
        QMenu* menu = nullptr;
        for (QObject* o : a->associatedObjects())
            if ((menu = qobject_cast<QMenu*>(o))) break;
        ASSERT_NE(menu, nullptr) << name.toStdString();
        if (menu == f->menuPopup)
            RightClickAtCaret();
        else
            menu->popup(f->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(test::WaitUntil([menu] { return menu->isVisible(); })) << name.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    void RightClickAtCaret() {
        LeditControl* pane = f->LEDIT1;
        pane->GetSelection();
        int x = 0, y = 0;
        pane->GetLocation(pane->StartLine, pane->StartPos, x, y);
        QWidget* view = pane->Engine()->viewport();
        const QPoint at = view->mapFrom(pane, QPoint(x + 1, y + 2));
        QTest::mousePress(view, Qt::RightButton, {}, at);
        // The menu is open now and takes the release, which chooses nothing.
        QTest::mouseRelease(view, Qt::RightButton, {}, at);
    }

    // Runs a click while every window it shows modally is noted and closed again; then notes
    // what else it showed.
    Seen Observe(const std::function<void()>& click) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            seen_.modal << QString::fromLatin1(w->metaObject()->className()) +
                               (w->parentWidget() == f ? QString() : QStringLiteral(" unowned"));
            if (auto* form = qobject_cast<Form*>(w)) {
                if (!form->Unload(UnloadMode::User)) form->Hide();
            } else {
                w->close();
            }
        });
        watch.start(10);
        click();
        test::Pump();
        watch.stop();
        for (const ShownMessage& shown : MsgBoxScript::Shown())
            seen_.messages << Message(shown.text, shown.style, shown.title);
        for (const DialogRequest& r : DialogScript::Requests()) {
            if (r.kind == QLatin1String("help"))
                seen_.dialogs << QStringLiteral("help %1 %2").arg(r.flags).arg(r.target);
            else if (r.kind == QLatin1String("printer"))
                seen_.dialogs << r.kind;
            else
                seen_.dialogs << r.kind + QStringLiteral(": ") + r.title;
        }
        for (Form* w : OwnedWindows())
            seen_.modeless << QString::fromLatin1(w->metaObject()->className());
        return seen_;
    }

    std::vector<Form*> OwnedWindows() const {
        std::vector<Form*> owned;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(w))
                if (f && form != f && form->isVisible() && form->parentWidget() == f)
                    owned.push_back(form);
        return owned;
    }

    void CloseOwnedWindows() {
        for (Form* w : OwnedWindows())
            if (!w->Unload(UnloadMode::User)) w->Hide();
        test::Pump();
    }

    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows)
            for (const QString& item : row.items) {
                SCOPED_TRACE(item.toStdString());
                const Effect& e = row.effect;
                Reset(e.caret);
                if (e.arrange) e.arrange(*f);
                const Seen seen = Observe([&] { Click(item); });
                EXPECT_EQ(seen.modal, One(e.modal));
                EXPECT_EQ(seen.modeless, One(e.modeless));
                EXPECT_EQ(seen.messages, One(e.message));
                EXPECT_EQ(seen.dialogs, One(e.dialog));
                EXPECT_EQ(seen.started, One(e.started));
                if (!FormInstance<FormCSD>::Exists()) {
                    f = nullptr;  // the window has gone (Exit)
                    return;
                }
                if (e.check) e.check(*f);
            }
    }

    // The names of every item of the menu bar, the context menu, the toolbar and its
    // drop-down menus that is no submenu.
    QStringList CommandItems() const {
        QStringList names;
        std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& list) {
            for (QAction* a : list) {
                if (a->isSeparator()) continue;
                if (a->menu() && !f->Toolbar1->actions().contains(a)) {
                    collect(a->menu()->actions());
                    continue;
                }
                names << a->objectName();
                if (a->menu()) collect(a->menu()->actions());  // a button's drop-down entries
            }
        };
        collect(f->MenuBar->actions());
        collect(f->menuPopup->actions());
        collect(f->Toolbar1->actions());
        return names;
    }

    QString Page(const QString& name) const { return dir.file(QStringLiteral("manual/") + name); }
    QString Text() const { return f->LEDIT1->Text(); }
    static QString Document() { return QString::fromLatin1(kDocument); }

    test::TempDir dir;
    QString doc;
    QString other;
    FormCSD* f = nullptr;
    bool emptyDocument_ = false;  // each row on an empty untitled document
    Seen seen_;
    std::unique_ptr<test::ProgramsOnPath> programs_;
};

// A snippet as it lands in a document with LF line ends.
QString LfOnly(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Selects the whole text of the main pane.
void SelectAll(FormCSD& f) {
    f.LEDIT1->SelectAll();
}

}  // namespace

TEST_F(EditorCommands, EveryMenuItemContextItemAndToolbarButtonRunsItsCommand) {
    const Caret kUseOfKamp{12, 12};
    const Caret kDefinitionOfKamp{11, 1};
    const Caret kOnOscil{12, 7};
    const Caret kStart{1, 0};
    const QString help = QStringLiteral("help ");
    const auto unchanged = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->Text(), Document()); };

    // Edit commands act on the main pane; the context menu and the toolbar share them.
    const Effect selectAll{.check = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->SelText(), Document()); }};
    const Effect copy{.arrange = SelectAll, .check = [](FormCSD& w) {
                          EXPECT_EQ(QApplication::clipboard()->text(), Document());
                          EXPECT_EQ(w.LEDIT1->Text(), Document());
                      }};
    const Effect cut{.arrange = SelectAll, .check = [](FormCSD& w) {
                         EXPECT_EQ(QApplication::clipboard()->text(), Document());
                         EXPECT_EQ(w.LEDIT1->Text(), "");
                     }};
    const Effect paste{
        .caret = kStart,
        .arrange = [](FormCSD&) { QApplication::clipboard()->setText("; mine\n"); },
        .check = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->Text(), "; mine\n" + Document()); }};
    const Effect undo{.arrange =
                          [](FormCSD& w) {
                              w.LEDIT1->SelectAll();
                              w.LEDIT1->CutToClipboard();
                          },
                      .check = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->Text(), Document()); }};
    const Effect redo{.arrange =
                          [](FormCSD& w) {
                              w.LEDIT1->SelectAll();
                              w.LEDIT1->CutToClipboard();
                              w.LEDIT1->Undo();
                          },
                      .check = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->Text(), ""); }};
    const auto searchDialog = [](const char* form, QString SharedState::*target) {
        return Effect{.modeless = form,
                      .check = [target](FormCSD&) { EXPECT_EQ(Module1().*target, "CSD"); }};
    };
    const auto fontSize = [](int size) {
        return Effect{.check = [size](FormCSD& w) {
            EXPECT_EQ(Module1().EditorFontSize, size);
            EXPECT_EQ(w.LEDIT1->FontSize(), size);
            if (size >= 6 && size <= 20) {
                EXPECT_TRUE(w.menuFontSize[size - 6]->isChecked());
            }
        }};
    };
    const auto header = [](int index) {
        return Effect{.check = [index](FormCSD& w) {
            EXPECT_TRUE(
                w.LEDIT1->Text().contains(LfOnly(OrchestraHeader(kOrchestraHeaderItems[index]))));
        }};
    };
    const auto half = [](bool top, bool left, bool full) {
        return Effect{.check = [=](FormCSD& w) {
            const QRect work = w.screen()->availableGeometry();
            const QRect g = w.frameGeometry();
            EXPECT_EQ(g.top() == work.top(), top);
            EXPECT_EQ(g.left() == work.left(), left);
            EXPECT_EQ(g.width() > work.width() * 3 / 4, full);
        }};
    };
    const Effect save{.arrange = [](FormCSD& w) { w.LEDIT1->SetText(Document() + "; saved\n"); },
                      .check =
                          [this](FormCSD& w) {
                              EXPECT_EQ(test::ReadFile(doc), kDocument + "; saved\n");
                              EXPECT_FALSE(w.LEDIT1->IsModified(2));
                          }};
    const auto modal = [](const char* form) { return Effect{.modal = form}; };

    std::vector<Row> rows = {
        // File menu and its buttons.
        // The chooser asks first; closed without a choice, the document stays.
        {{"menuFileNuovaOrchestra", "buttonNuovoProgetto"},
         {.modal = "zs::FormNew",
          .check =
              [this](FormCSD& w) {
                  EXPECT_EQ(Module1().CsdFilePath, doc);
                  EXPECT_EQ(w.LEDIT1->Text(), Document());
              }}},
        {{"menuFileApriOrchestra", "buttonApriProgetto"}, {.dialog = "open: Open File"}},
        {{"menuFileSalvaOrchestra", "buttonSalvaProgetto"}, save},
        {{"menuFileSalvaOrchestraNome", "buttonSalvaProgettoNome"},
         {.dialog = "save: Save File As ..."}},
        {{"menuFileImportaORCSCO"}, {.dialog = "open: Open Project (Orchestra & Score)"}},
        {{"menuFileConvertToORCSCO"}, {.dialog = "save: Save Orc/Sco As ... (*.ORC/*.SCO)"}},
        {{"menuFileMargineStampa"}, modal("zs::FormImpostaMargini")},
        {{"menuFileStampaOrchestra"}, {.dialog = "printer"}},
        {{"menuFileProprieta"}, {.dialog = "properties: " + QUrl::fromLocalFile(doc).toEncoded()}},
        {{"menuFilePreferenze"},
         {.modal = "zs::FormImpostazioni",
          .arrange = [](FormCSD&) { Module1().ActiveEditorKind = "ORCSCO"; },
          .check = [](FormCSD&) { EXPECT_EQ(Module1().ActiveEditorKind, "CSD"); }}},
        {{"menuLastFile(0)"},
         {.arrange =
              [](FormCSD& w) {
                  w.LEDIT1->SetText("untitled text");
                  w.LEDIT1->ClearModify(2);
                  Module1().CsdFilePath = "[Untitled]";
              },
          .check =
              [this](FormCSD& w) {
                  EXPECT_EQ(Module1().CsdFilePath, doc);
                  EXPECT_EQ(w.LEDIT1->Text(), Document());
              }}},
        {{"menuLastFile(1)"},
         {.check =
              [this](FormCSD& w) {
                  EXPECT_EQ(Module1().CsdFilePath, other);
                  EXPECT_TRUE(
                      w.LEDIT1->Text().startsWith("<CsoundSynthesizer>\n</CsoundSynthesizer>"));
              }}},
        {{"menuLastFile(2)", "menuLastFile(3)"}, {.check = unchanged}},  // "..."
        // Edit commands: the Edit menu, the context menu and the toolbar.
        {{"menuModificaUndo", "menuPopupUndo", "buttonUndo"}, undo},
        {{"menuModificaRedo", "menuPopupRedo", "buttonRedo"}, redo},
        {{"menuModificaTaglia", "menuPopupTaglia"}, cut},
        {{"menuModificaCopia", "menuPopupCopia"}, copy},
        {{"menuModificaIncolla", "menuPopupIncolla"}, paste},
        {{"menuModificaSelezionaTutto", "menuPopupSelezionaTutto"}, selectAll},
        {{"menuModificaTrova", "buttonTrova"},
         searchDialog("zs::formTrova", &SharedState::FindTarget)},
        {{"menuModificaSostituisci", "buttonSostituisci"},
         searchDialog("zs::FormSostituisci", &SharedState::ReplaceTarget)},
        {{"menuModificaTrovaRiga", "buttonTrovaRiga"},
         searchDialog("zs::FormTrovaRiga", &SharedState::GoToLineTarget)},
        // Font menu and the size buttons.
        {{"menuFormatoTipocarattere"}, modal("zs::FormFont")},
        {{"menuLista"},
         {.arrange =
              [](FormCSD& w) {
                  Module1().EditorFontName = "DejaVu Serif";
                  w.LEDIT1->SetFontName("DejaVu Serif");
              },
          .check =
              [](FormCSD& w) {
                  EXPECT_EQ(Module1().EditorFontName, "DejaVu Sans Mono");
                  EXPECT_EQ(w.LEDIT1->FontName(), "DejaVu Sans Mono");
              }}},
        {{"buttonCarattereMeno"}, fontSize(9)},
        {{"buttonCaratterePiu"}, fontSize(11)},
        // Header menu.
        {{"menuTemplateCSD"},
         {.check =
              [](FormCSD& w) { EXPECT_TRUE(w.LEDIT1->Text().contains(LfOnly(CsdSkeleton()))); }}},
        // Runs, tools and their buttons.
        {{"menuCSound", "buttonCsound"}, modal("zs::FormCSoundCSD")},
        {{"menuToolsWinsound", "buttonWinsound"},
         {.message = Message("Compile File?", 33, "Winsound Compiler"),
          .started = Job(Module1().WinsoundExePath, {doc}, dir.file("winsound"))}},
        {{"menuCSoundAV", "buttonDirectCsound"}, modal("zs::FormCSoundAV")},
        {{"buttonAnalisi"}, modal("zs::FormAnalisi")},
        {{"menuHetro", "buttonHetro"}, modal("zs::FormHetro")},
        {{"menuLPAnal", "buttonLPAnal"}, modal("zs::FormLPAnal")},
        {{"menuPVAnal", "buttonPVAnal"}, modal("zs::FormPVAnal")},
        {{"menuPVLook", "buttonPVLook"}, modal("zs::FormPVLook")},
        {{"menuCVAnal", "buttonCVAnal"}, modal("zs::FormCVAnal")},
        {{"menuDNoise", "buttonDNoise"}, modal("zs::FormDNoise")},
        {{"menuSndInfo", "buttonSndInfo"}, modal("zs::FormSNDInfo")},
        {{"menuPlayer", "buttonPlayer"}, modal("zs::FormPlayer")},
        {{"menuCommandLine", "buttonCommand"}, {.started = Job(dir.file("path/xterm"), {}, "/")}},
        {{"buttonCalculator"}, {.started = Job(dir.file("path/galculator"), {}, "")}},
        {{"buttonDefaultDir"},
         {.check = [this](FormCSD& w) { EXPECT_EQ(w.CommonDialog1.InitDir, dir.path()); }}},
        {{"buttonSplit"},
         {.check =
              [](FormCSD& w) {
                  EXPECT_TRUE(w.LEDIT2->isVisible());
                  EXPECT_EQ(w.LEDIT2->Text(), Document());
              }}},
        // Bookmarks: the Tools menu and the context menu.
        {{"menuToolsBookmark", "menuPopupBookmark"},
         {.check = [](FormCSD& w) { EXPECT_EQ(w.Bookmarks.LineOf(1), 12); }}},
        {{"menuToolsRemoveBookmark", "menuPopupRemoveBookmark"},
         {.arrange = [](FormCSD& w) { w.Bookmarks.ToggleLine(12); },
          .check = [](FormCSD& w) { EXPECT_FALSE(w.Bookmarks.AnyUsed()); }}},
        {{"menuToolsRemoveAllBookmark", "menuPopupRemoveAllBookmarks"},
         {.arrange =
              [](FormCSD& w) {
                  w.Bookmarks.ToggleLine(3);
                  w.Bookmarks.ToggleLine(17);
              },
          .check = [](FormCSD& w) { EXPECT_FALSE(w.Bookmarks.AnyUsed()); }}},
        // Window menu.
        {{"menuWindowLineNumbers"},
         {.check = [](FormCSD& w) { EXPECT_TRUE(w.PicNumeri->isHidden()); }}},
        {{"menuWindowBarraBook"}, {.check = [](FormCSD& w) { EXPECT_TRUE(w.Tree2->isHidden()); }}},
        {{"menuWindowHelp"}, {.check = [](FormCSD& w) { EXPECT_TRUE(w.TextOpcode->isHidden()); }}},
        {{"menuWindowToolbar"}, {.check = [](FormCSD& w) { EXPECT_TRUE(w.Toolbar1->isHidden()); }}},
        {{"menuWindowAllTools"},
         {.check =
              [](FormCSD& w) {
                  EXPECT_TRUE(w.PicNumeri->isHidden());
                  EXPECT_TRUE(w.Tree2->isHidden());
                  EXPECT_TRUE(w.TextOpcode->isHidden());
                  EXPECT_TRUE(w.Toolbar1->isHidden());
              }}},
        {{"menuWindowRestore"},
         {.arrange =
              [](FormCSD& w) {
                  w.ToggleToolbar();
                  w.ToggleLineNumbers();
              },
          .check =
              [](FormCSD& w) {
                  EXPECT_TRUE(w.PicNumeri->isVisible());
                  EXPECT_TRUE(w.Toolbar1->isVisible());
              }}},
        {{"menuWindowUp"}, half(true, true, true)},
        {{"menuWindowDown"}, half(false, true, true)},
        {{"menuWindowLeft"}, half(true, true, false)},
        {{"menuWindowRight"}, half(true, false, false)},
        // Help: the Info menu, the context menu and the help buttons.
        {{"menuInfoCsoundHelp", "buttonHelp"}, {.dialog = help + "3 " + Page("index.html")}},
        // The manual has no CSoundAV page: its index.
        {{"menuInfoCSoundAVHelp", "buttonDirectHelp"},
         {.dialog = help + "3 " + Page("index.html")}},
        {{"buttonOpcodeHelp"},
         {.dialog = help + "257 " + Page("index.html"),
          .arrange = [](FormCSD&) { Module1().HelpKeyword = "oscil"; },
          .check = [](FormCSD&) { EXPECT_EQ(Module1().HelpKeyword, ""); }}},
        {{"buttonFlagsHelp"}, {.dialog = help + "257 " + Page("CommandFlags.html")}},
        {{"menuInfoZolvaneHelp"}, {.modeless = "zs::FormHelp"}},
        {{"menuInfoAbout"}, modal("zs::FormAbout")},
        {{"menuPopupOpcodeHelp"},
         {.dialog = help + "257 " + Page("oscil.html"), .caret = kOnOscil}},
        {{"buttonDirectHtml"},
         {.started = Job(QUrl::fromLocalFile(dir.file("csoundav.html")).toEncoded(), {}, "")}},
        // Definition and reference of the name under the pointer.
        {{"menuPopupDefinition"},
         {.caret = kUseOfKamp,
          .check =
              [](FormCSD& w) {
                  w.LEDIT1->GetSelection();
                  EXPECT_EQ(w.LEDIT1->StartLine, 11);
                  EXPECT_EQ(w.LEDIT1->SelText(), "kamp");
              }}},
        {{"menuPopupReference"},
         {.caret = kDefinitionOfKamp,
          .check =
              [](FormCSD& w) {
                  w.LEDIT1->GetSelection();
                  EXPECT_EQ(w.LEDIT1->StartLine, 12);
                  EXPECT_EQ(w.LEDIT1->SelText(), "kamp");
              }}},
    };
    // The nine orchestra headers and the fifteen font sizes.
    for (int i = 0; i < int(kOrchestraHeaderItems.size()); ++i)
        rows.push_back({{kOrchestraHeaderItems[i].name}, header(i)});
    for (int i = 0; i < 15; ++i)
        rows.push_back({{QStringLiteral("menuFontSize(%1)").arg(i)}, fontSize(i + 6)});
    // Exit ends the window: last.
    rows.push_back({{"menuFileEsci"}, {}});

    // Every command item of the window is in the table; the hidden "Go to last position" has
    // no command and no click reaches it.
    QStringList listed;
    for (const Row& row : rows) listed += row.items;
    for (const QString& item : CommandItems())
        EXPECT_TRUE(listed.contains(item) || item == "menuPopupLastPosition") << item.toStdString();
    EXPECT_FALSE(f->Action("menuPopupLastPosition")->isVisible());

    RunRows(rows);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
}

TEST_F(EditorCommands, OnAnEmptyDocumentAndWithoutHelpFilesTheCommandsSaySo) {
    emptyDocument_ = true;
    SharedState& m = Module1();
    m.CsoundHelpFile.clear();
    m.CSoundAVHtmlHelpFile.clear();
    qputenv("PATH", dir.file("nothing-installed").toUtf8());
    // The search commands refuse with the focus in the main pane, naming no target.
    const auto noDocument = [] {
        return Effect{.message = Message("No Document loaded!", 64),
                      .arrange = [](FormCSD& w) { w.TextInstr->setFocus(); },
                      .check =
                          [](FormCSD& w) {
                              EXPECT_EQ(w.focusWidget(), w.LEDIT1->Engine());
                              EXPECT_EQ(Module1().FindTarget, "");
                              EXPECT_EQ(Module1().ReplaceTarget, "");
                              EXPECT_EQ(Module1().GoToLineTarget, "");
                          }};
    };
    const Effect noHelp{
        .message = Message(
            "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help", 48),
        .arrange = [](FormCSD&) { Module1().HelpKeyword = "oscil"; },
        .check = [](FormCSD&) { EXPECT_EQ(Module1().HelpKeyword, "oscil"); }};
    RunRows({
        {{"menuModificaTrova", "menuModificaSostituisci", "menuModificaTrovaRiga", "buttonTrova",
          "buttonSostituisci", "buttonTrovaRiga"},
         noDocument()},
        {{"menuInfoCsoundHelp", "menuInfoCSoundAVHelp", "buttonHelp", "buttonOpcodeHelp",
          "buttonDirectHelp", "buttonFlagsHelp"},
         noHelp},
        {{"buttonDirectHtml"},
         {.message = Message("No File defined for CSoundAV HTML Help\r\n"
                             "Please set: File->Settings->CSoundAV Help",
                             48)}},
        // Nothing to start: nothing happens and nothing is said.
        {{"buttonCalculator", "buttonCommand", "menuCommandLine"}, {}},
        // The edit commands on an empty text change nothing.
        {{"menuModificaIncolla", "menuModificaTaglia", "buttonUndo"},
         {.check = [](FormCSD& w) { EXPECT_EQ(w.LEDIT1->Text(), ""); }}},
    });
}

TEST_F(EditorCommands, AKeyThatNamesNoCommandDoesNothing) {
    Reset({});
    // Unknown keys, a drop-down entry's key given as a button and a button's key as an entry.
    const Seen seen = Observe([this] {
        f->Toolbar1_ButtonClick("buttonNothing");
        f->Toolbar1_ButtonClick("");
        f->Toolbar1_ButtonClick("buttonHetro");
        f->Toolbar1_ButtonClick("buttonDirectHtml");
        f->Toolbar1_ButtonMenuClick("buttonCsound");
        f->Toolbar1_ButtonMenuClick("buttonAnalisi");
        f->Toolbar1_ButtonMenuClick("menuHetro");
    });
    EXPECT_TRUE(seen.modal.isEmpty());
    EXPECT_TRUE(seen.modeless.isEmpty());
    EXPECT_TRUE(seen.messages.isEmpty());
    EXPECT_TRUE(seen.dialogs.isEmpty());
    EXPECT_TRUE(seen.started.isEmpty());
    EXPECT_EQ(Text(), Document());
    EXPECT_FALSE(f->LEDIT1->IsModified(2));
}

TEST_F(EditorCommands, EditCommandsInSplitViewActOnTheMainPaneAndTheSecondFollows) {
    Reset({1, 0});
    Click("buttonSplit");
    ASSERT_TRUE(f->LEDIT2->isVisible());
    LeditControl* lower = f->LEDIT2;
    lower->StartLine = lower->EndLine = 18;
    lower->StartPos = lower->EndPos = 0;
    lower->SetSelection();
    lower->SetFocus();

    // Copy changes neither pane.
    f->LEDIT1->SelectAll();
    Click("menuModificaCopia");
    EXPECT_EQ(f->LEDIT1->Text(), Document());
    EXPECT_EQ(lower->Text(), Document());

    // Paste goes into the main pane, at its caret, whichever pane has the focus; the second
    // pane takes the new text.
    Put({1, 0});
    lower->SetFocus();
    QApplication::clipboard()->setText("; first\n");
    Click("menuModificaIncolla");
    EXPECT_TRUE(f->LEDIT1->Text().startsWith("; first\n<CsoundSynthesizer>"));
    ASSERT_TRUE(test::WaitUntil([&] { return lower->Text() == f->LEDIT1->Text(); }));

    // Undo from the context menu and the toolbar likewise.
    Click("buttonUndo");
    EXPECT_EQ(f->LEDIT1->Text(), Document());
    ASSERT_TRUE(test::WaitUntil([&] { return lower->Text() == Document(); }));

    // A search from the toolbar works on the main pane.
    lower->SetFocus();
    const Seen seen = Observe([this] { Click("buttonTrova"); });
    EXPECT_EQ(seen.modeless, QStringList{"zs::formTrova"});
    EXPECT_EQ(Module1().FindTarget, "CSD");
}
