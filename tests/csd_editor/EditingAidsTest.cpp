// Editing aids of the unified-file editor: instrument navigation, definition and reference
// search, pane keys, context menu and Csound help, on a real window.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include "RunSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsoundHelp.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "runs/FormCSoundAV.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/FormTrovaRiga.h"
#include "text_tools/formTrova.h"

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zs {
namespace {

class EditingAids : public ::testing::Test {
  protected:
    // Each test starts from a reset shared state and a small opcode table, with empty dialog and
    // message scripts and a shown editor window.
    void SetUp() override {
        ResetModule1();
        SharedState& m = Module1();
        // The list starts with an empty entry, and the count of 4 covers the four names after it.
        // The cases below rely on line, linseg, oscili and out being opcodes, for example "an
        // opcode: nothing".
        m.OpcodeNames = QStringList{"", "line", "linseg", "oscili", "out"};
        m.OpcodeCount = 4;
        // Runs after the names are in place, because it is built from OpcodeNames.
        BuildOpcodeLetterIndex();
        // <CsInstruments> must be a keyword: the help tests expect F1 on that tag to set
        // HelpKeyword to it and then open the index.
        m.CsdKeywords = QStringList{"", "<CsInstruments>", "</CsInstruments>"};
        // Clearing both scripts makes Requests() and Shown() start empty, so the tests can check
        // their sizes and last entries.
        DialogScript::Clear();
        MsgBoxScript::Clear();
        // Get creates the window when it is missing. Showing it lets the context-menu, focus and
        // real-key tests work on visible widgets.
        csd = &FormInstance<FormCSD>::Get();
        csd->Show();
    }
    // Unloads any search dialog a test opened, then closes the editor window without a save
    // question.
    void TearDown() override {
        for (Form* f : std::initializer_list<Form*>{FormInstance<formTrova>::Peek(),
                                                    FormInstance<FormSostituisci>::Peek(),
                                                    FormInstance<FormTrovaRiga>::Peek()})
            if (f) f->Unload();
        // Peek returns null once a test has already closed the window, as RedoAndPaneSwitchKeys
        // does with Alt+F4.
        if (auto* w = FormInstance<FormCSD>::Peek()) {
            if (w->menuPopup) w->menuPopup->hide();
            // The modified flag is cleared and three No answers are scripted, so any prompt raised
            // by Unload is answered without blocking the run.
            w->LEDIT1->ClearModify(2);
            MsgBoxScript::Answers({vbNo, vbNo, vbNo});
            w->Unload();
        }
        // Lets queued events run, so the closed windows are gone before the next test's SetUp.
        test::Pump(1);
        DialogScript::Clear();
    }
    LeditControl& pane() { return *csd->LEDIT1; }
    // An empty selection at (line, pos). Lines count from 1 and positions from 0, as the
    // Instruments() lines and the expected starts show.
    void Caret(int line, int pos) { Select(line, pos, line, pos); }
    // Writes the four fields first; SetSelection then applies them to the editor.
    void Select(int l1, int p1, int l2, int p2) {
        pane().StartLine = l1;
        pane().StartPos = p1;
        pane().EndLine = l2;
        pane().EndPos = p2;
        pane().SetSelection();
    }
    // GetSelection refreshes StartLine and StartPos from the editor. Without it, the fields would
    // still hold what Select last wrote.
    std::pair<int, int> SelStart() {
        pane().GetSelection();
        return {pane().StartLine, pane().StartPos};
    }
    // Presses a key in a pane as the user would: the pane's key handler runs first.
    int Key(LeditControl& p, int key, int shift) {
        int code = key;
        // The handler gets code by reference and sets it to 0 when it takes the key. shift is a
        // mask, as the tests use it: 1 is Shift, 2 is Ctrl and 4 is Alt, so 3 is Ctrl+Shift and 6
        // is Ctrl+Alt.
        emit p.KeyDown(code, shift);
        return code;
    }
    // A small manual folder with an index and the oscili page.
    QString Manual() {
        // Keyword pages are looked up beside the index: the tests expect folder + "/oscili.html",
        // and CommandFlags.html for the command-line-flags topic.
        WriteFile(dir.file("html/index.html"), "<html></html>");
        WriteFile(dir.file("html/oscili.html"), "<html></html>");
        WriteFile(dir.file("html/CommandFlags.html"), "<html></html>");
        return dir.file("html/index.html");
    }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        // An ASSERT in a void helper returns only from the helper, so a failed write does not stop
        // the calling test.
        ASSERT_TRUE(test::WriteFile(path, bytes));
    }
    QString LastHelpTarget() {
        const auto& r = DialogScript::Requests();
        // Empty when nothing was requested or when the last request was not a help request.
        return r.empty() || r.back().kind != "help" ? QString() : r.back().target;
    }
    test::TempDir dir;
    FormCSD* csd = nullptr;
};

// Instruments on the first and the last line, with room between them to scroll.
QString Instruments() {
    QString text = "instr 1\n a1 oscili 0.5, 440\n out a1\nendin\n";  // lines 1-4
    for (int i = 5; i <= 99; ++i) text += "\n";
    text += "instr 2, 3\nendin\n";     // 100, 101
    text += "instr 13 ; 30\nendin\n";  // 102, 103
    for (int i = 104; i <= 199; ++i) text += "\n";
    return text + "instr 30";  // 200: the last line, without a line end
}

// F5 goes to the first instr line, F6 to the previous one, F7 to the next and F8 to the last. Each
// selects the word "instr".
TEST_F(EditingAids, InstrumentKeysMoveBetweenInstrLinesFromTheFirstToTheLast) {
    pane().SetText(Instruments());
    Caret(3, 2);
    Key(pane(), Qt::Key_F5, 0);
    EXPECT_EQ(SelStart(), std::make_pair(1, 0));
    EXPECT_EQ(pane().SelText(), "instr");
    Key(pane(), Qt::Key_F7, 0);
    EXPECT_EQ(SelStart(), std::make_pair(100, 0));
    // A jump by F7 puts the found line at the top of the view.
    EXPECT_EQ(pane().FirstVisibleLine(), 100);
    Key(pane(), Qt::Key_F7, 0);
    Key(pane(), Qt::Key_F7, 0);
    EXPECT_EQ(SelStart(), std::make_pair(200, 0));
    Key(pane(), Qt::Key_F7, 0);  // on the last instrument: nothing moves
    EXPECT_EQ(SelStart(), std::make_pair(200, 0));
    pane().SetFirstVisibleLine(1);
    Key(pane(), Qt::Key_F6, 0);  // brought into view, not to the top
    EXPECT_EQ(SelStart(), std::make_pair(102, 0));
    EXPECT_NE(pane().FirstVisibleLine(), 102);
    Caret(1, 3);
    Key(pane(), Qt::Key_F8, 0);
    EXPECT_EQ(SelStart(), std::make_pair(200, 0));

    // The instrument keys of the second pane work on the main pane.
    Caret(5, 0);
    Key(*csd->LEDIT2, Qt::Key_F5, 0);
    EXPECT_EQ(SelStart(), std::make_pair(1, 0));

    // Without any "instr" the caret and the view go back to where they were.
    QString plain;
    // 200 lines such as "k7 = 7", with no instr anywhere.
    for (int i = 1; i <= 200; ++i) plain += QStringLiteral("k%1 = %1\n").arg(i);
    pane().SetText(plain);
    pane().SetFirstVisibleLine(40);
    Caret(50, 2);
    Key(pane(), Qt::Key_F8, 0);
    EXPECT_EQ(SelStart(), std::make_pair(50, 2));
    EXPECT_EQ(pane().FirstVisibleLine(), 40);
    Key(pane(), Qt::Key_F5, 0);
    EXPECT_EQ(SelStart(), std::make_pair(50, 2));
    EXPECT_EQ(pane().FirstVisibleLine(), 40);
}

TEST_F(EditingAids, InstrumentBoxFindsTheFirstLineDeclaringTheNumber) {
    pane().SetText(Instruments());
    struct Case {
        const char* typed;
        const char* shown;  // the box afterwards
        int line;           // 0: the caret stays at (3, 2)
    };
    const Case cases[] = {{"3", "3", 100}, {" 2 ", "2", 100}, {"13", "13", 102}, {"30", "30", 102},
                          {"1", "1", 1},   {"4", "4", 0},     {"abc", "abc", 0}, {"", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Caret(3, 2);
        csd->TextInstr->setText(c.typed);
        int key = Qt::Key_Return;
        // Calls the box's key handler directly. The key is passed through a variable because the
        // handler takes it by reference.
        csd->TextInstr_KeyDown(key, 0);
        EXPECT_EQ(csd->TextInstr->text(), c.shown);
        if (c.line) {
            EXPECT_EQ(SelStart(), std::make_pair(c.line, 0));
            EXPECT_EQ(pane().SelText(), "instr");
        } else {
            EXPECT_EQ(SelStart(), std::make_pair(3, 2));
        }
    }
}

// Enter typed into the real widget, the first Toolbar2 action and the four Toolbar_INSTR buttons
// all reach the same instrument search.
TEST_F(EditingAids, InstrumentToolbarsAndEnterInTheBox) {
    pane().SetText(Instruments());
    Caret(3, 2);
    csd->TextInstr->setText("13");
    // A real key event, unlike the direct call in the previous test, so the widget's own Enter
    // handling is covered.
    QTest::keyClick(csd->TextInstr, Qt::Key_Return);
    EXPECT_EQ(SelStart(), std::make_pair(102, 0));
    csd->TextInstr->setText("2");
    ASSERT_FALSE(csd->Toolbar2->actions().isEmpty());
    csd->Toolbar2->actions().first()->trigger();
    EXPECT_EQ(SelStart(), std::make_pair(100, 0));
    const QList<QAction*> buttons = csd->Toolbar_INSTR->actions();
    // The buttons' order is first, previous, next, last, and the indexes below depend on it.
    ASSERT_EQ(buttons.size(), 4);
    buttons[3]->trigger();  // last
    EXPECT_EQ(SelStart(), std::make_pair(200, 0));
    buttons[1]->trigger();  // previous
    EXPECT_EQ(SelStart(), std::make_pair(102, 0));
    buttons[0]->trigger();  // first
    EXPECT_EQ(SelStart(), std::make_pair(1, 0));
    buttons[2]->trigger();  // next
    EXPECT_EQ(SelStart(), std::make_pair(100, 0));
}

const char* kNames =
    "#define DUR #2#\n"             // 1
    "gkAmp init 0.5\n"              // 2
    "instr 1\n"                     // 3
    " kenv linseg 0, $DUR, 1\n"     // 4
    " a1 oscili kenv*gkAmp, 440\n"  // 5
    " out a1\n"                     // 6
    "endin\n"                       // 7
    "instr 2 ; kx\n"                // 8
    " kenv line 0, 1, 1\n"          // 9
    " kx = kenv + 1\n"              // 10
    " out kenv + gkAmp\n"           // 11
    "endin\n"                       // 12
    "#undef DUR\n";                 // 13

// The expected starts trace back to the text. "#define DUR" has DUR at position 8. gkAmp is found
// at (2, 0). kenv in instrument 2 is found at (9, 1), but in instrument 1 at (4, 1).
TEST_F(EditingAids, DefinitionIsSearchedInTheScopeOfTheName) {
    pane().SetText(kNames);
    struct Case {
        int line, pos;  // caret in the word
        int found, at;  // selection start afterwards (the caret when nothing is found)
        const char* why;
    };
    const Case cases[] = {
        {4, 18, 1, 8, "a macro use: the word without $ from the top"},
        {13, 8, 1, 8, "a word on an #undef line: from the top"},
        {5, 17, 2, 0, "a global name: its first occurrence"},
        {11, 13, 2, 0, "a global name from another instrument"},
        {11, 5, 9, 1, "a local name: the first use inside its instrument"},
        {5, 12, 4, 1, "the same name in the other instrument"},
        {10, 2, 10, 2, "first occurrence on the instr line itself: nothing"},
        {5, 4, 5, 4, "an opcode: nothing"},
        {11, 0, 11, 0, "no word at the caret: nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Caret(c.line, c.pos);
        // Takes the word at the caret first, the step the context menu otherwise performs before
        // its items are clicked.
        pane().GetCurrentWord();
        csd->menuPopupDefinition_Click();
        EXPECT_EQ(SelStart(), std::make_pair(c.found, c.at));
    }
}

TEST_F(EditingAids, ReferenceFindsTheNextUseInTheScopeOfTheName) {
    pane().SetText(kNames);
    struct Case {
        int line, pos;
        int found, at;
        const char* selected;
        const char* why;
    };
    const Case cases[] = {
        {9, 2, 10, 6, "kenv", "a local name: the next use in the same instrument"},
        {11, 6, 11, 6, "", "the last use in its instrument: nothing"},
        {5, 13, 5, 13, "", "the next use lies in another instrument: nothing"},
        {1, 9, 4, 17, "DUR", "a macro on its #define line: its $ uses count"},
        {2, 1, 5, 16, "gkAmp", "a global name: the next use anywhere below"},
        {5, 5, 5, 5, "", "an opcode: nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Caret(c.line, c.pos);
        pane().GetCurrentWord();
        csd->menuPopupReference_Click();
        EXPECT_EQ(SelStart(), std::make_pair(c.found, c.at));
        EXPECT_EQ(pane().SelText(), c.selected);
    }
}

// With the view split, a menu opened in the lower pane takes its word from the point clicked
// there. The jump still happens in the main pane.
TEST_F(EditingAids, AMenuOpenedInTheSecondPaneSearchesTheWordClickedThere) {
    pane().SetText(kNames);
    csd->Action("buttonSplit")->trigger();
    ASSERT_TRUE(csd->LEDIT2->isVisible());
    Caret(5, 17);  // gkAmp in the main pane
    pane().GetCurrentWord();
    LeditControl& lower = *csd->LEDIT2;
    int x = 0, y = 0;
    lower.GetLocation(11, 6, x, y);  // kenv in instrument 2
    // The click point is derived from the pane's own location of (11, 6), the same way as in the
    // other context-menu tests.
    csd->ShowEditorContextMenu(&lower, 2, (x + 1) * 15, (y + 2) * 15);
    // Closes the popup so it does not stay open over the following steps.
    csd->menuPopup->hide();
    EXPECT_EQ(csd->Action("menuPopupDefinition")->text(), "Go to definition of kenv");
    csd->menuPopupDefinition_Click();
    EXPECT_EQ(SelStart(), std::make_pair(9, 1));
    EXPECT_EQ(pane().SelText(), "kenv");
    // A menu opened in the main pane keeps working on the main pane's word.
    Caret(5, 17);
    pane().GetLocation(5, 17, x, y);
    csd->ShowEditorContextMenu(&pane(), 2, (x + 1) * 15, (y + 2) * 15);
    csd->menuPopup->hide();
    csd->menuPopupDefinition_Click();
    // Back in the main pane, the word is gkAmp again, whose definition starts at (2, 0).
    EXPECT_EQ(SelStart(), std::make_pair(2, 0));
}

// Ctrl+Shift+F finds, Ctrl+Alt+H replaces and Ctrl+G goes to a line. Each returns 0 because the
// key is taken, and each sets its target to "CSD".
TEST_F(EditingAids, SearchKeysOpenTheDialogsOnTheMainPane) {
    // An empty text: the message, no dialog, and the key does not reach the pane.
    EXPECT_EQ(Key(pane(), Qt::Key_F, 2), 0);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No Document loaded!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    EXPECT_FALSE(FormInstance<formTrova>::Exists());
    // With no text, the dialog never opens, so no target is set.
    EXPECT_TRUE(Module1().FindTarget.isEmpty());

    pane().SetText("a1 b\n");
    EXPECT_NE(Key(pane(), Qt::Key_F, 4), 0);  // Alt+F alone is not a search key
    EXPECT_FALSE(FormInstance<formTrova>::Exists());
    EXPECT_EQ(Key(pane(), Qt::Key_F, 3), 0);  // Ctrl+Shift+F
    EXPECT_TRUE(FormInstance<formTrova>::Exists());
    EXPECT_EQ(Module1().FindTarget, "CSD");
    ASSERT_TRUE(FormInstance<formTrova>::Exists());
    // The find dialog is opened as a child of the editor window.
    EXPECT_EQ(FormInstance<formTrova>::Peek()->parentWidget(), csd);
    EXPECT_EQ(Key(pane(), Qt::Key_H, 6), 0);
    EXPECT_EQ(Module1().ReplaceTarget, "CSD");
    EXPECT_TRUE(FormInstance<FormSostituisci>::Exists());
    EXPECT_EQ(Key(pane(), Qt::Key_G, 2), 0);
    EXPECT_EQ(Module1().GoToLineTarget, "CSD");
    EXPECT_TRUE(FormInstance<FormTrovaRiga>::Exists());

    // The Edit menu and toolbar launchers do the same.
    FormInstance<formTrova>::Peek()->Unload();
    // The check runs only where the window has this action.
    if (QAction* a = csd->Action("menuModificaTrova")) {
        a->trigger();
        EXPECT_TRUE(FormInstance<formTrova>::Exists());
    }
}

// F1 and Shift+F1 open the page of the opcode at the caret. Without a help file, F1 shows a
// message and makes no request. Alt+F1 does nothing, and F2 opens the contents.
TEST_F(EditingAids, HelpKeysOpenTheManualPageOfAnOpcodeOrTheIndex) {
    // No help file: the keys' message.
    pane().SetText(" a1 oscili 0.5, 440\n<CsInstruments>\nkenv\n");
    Caret(1, 6);
    Key(pane(), Qt::Key_F1, 0);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "No File associated to Csound Help\r\nSelect File->Settings->CSound Help");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_TRUE(DialogScript::Requests().empty());

    const QString index = Manual();
    // Pages are expected beside the index, in its absolute folder.
    const QString folder = QFileInfo(index).absolutePath();
    Module1().CsoundHelpFile = index;
    Key(pane(), Qt::Key_F1, 0);
    EXPECT_EQ(LastHelpTarget(), folder + "/oscili.html");
    EXPECT_EQ(Module1().HelpKeyword, "oscili");
    DialogScript::Clear();
    Key(pane(), Qt::Key_F1, 1);  // Shift+F1 is F1
    EXPECT_EQ(LastHelpTarget(), folder + "/oscili.html");
    DialogScript::Clear();
    Key(pane(), Qt::Key_F1, 4);  // Alt+F1 does nothing
    EXPECT_TRUE(DialogScript::Requests().empty());

    // A tag of the document is a keyword, but it names no page: the index opens.
    Caret(2, 3);
    Key(pane(), Qt::Key_F1, 0);
    EXPECT_EQ(Module1().HelpKeyword, "<CsInstruments>");
    EXPECT_EQ(LastHelpTarget(), index);
    Caret(3, 2);
    Key(pane(), Qt::Key_F1, 0);
    // kenv is neither an opcode nor a keyword, so HelpKeyword is emptied and the index opens.
    EXPECT_TRUE(Module1().HelpKeyword.isEmpty());
    EXPECT_EQ(LastHelpTarget(), index);
    Key(pane(), Qt::Key_F2, 0);
    // F2 sends a contents request rather than a keyword request, still aimed at the index.
    EXPECT_EQ(DialogScript::Requests().back().flags, kHelpContents);
    EXPECT_EQ(LastHelpTarget(), index);
}

// Where the desktop has no program for a help page, its handler (xdg-open) gives up with
// status 3; F1 and the help buttons then say so and name the page. A page that opens says
// nothing.
TEST_F(EditingAids, HelpThatTheDesktopCannotOpenIsReportedWithItsPage) {
    const QString index = Manual();
    const QString folder = QFileInfo(index).absolutePath();
    Module1().CsoundHelpFile = index;
    Module1().CSoundAVHtmlHelpFile = dir.file("html/csoundav.html");
    WriteFile(Module1().CSoundAVHtmlHelpFile, "<html></html>");
    // The fake handler on PATH appends each argument it gets to opened.txt, then runs the given
    // body.
    test::ProgramsOnPath programs(dir.file("bin"));
    const auto handler = [&](const QString& body) {
        test::WriteScript(dir.file("bin/xdg-open"),
                          "printf '%s\\n' \"$1\" >> '" + dir.file("opened.txt") + "'\n" + body);
    };
    handler("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3");
    // With the dialog script off, help requests reach the real opener, here the fake xdg-open. The
    // destructor turns the script back on even when an ASSERT leaves the test early.
    DialogScript::Enable(false);
    struct Rescript {
        ~Rescript() { DialogScript::Enable(true); }
    } rescript;
    const auto reported = [](const QString& page) {
        // The failure comes back later than the key press, so the check waits for the message.
        const bool shown = test::WaitUntil([] { return !MsgBoxScript::Shown().empty(); });
        if (!shown) return ::testing::AssertionFailure() << "no message";
        const ShownMessage m = MsgBoxScript::Shown().back();
        // Cleared after reading, so the next check waits for a new message.
        MsgBoxScript::Clear();
        if (m.text !=
                "Cannot open the help page: " + page + "\r\nThe desktop has no program for it." ||
            m.style != 48 || m.title != "ZolvaneStudio")
            return ::testing::AssertionFailure() << m.text.toStdString() << " " << m.style;
        return ::testing::AssertionSuccess();
    };

    pane().SetText(" a1 oscili 0.5, 440\n");
    Caret(1, 6);
    pane().SetFocus();
    QTest::keyClick(pane().Engine(), Qt::Key_F1);
    EXPECT_TRUE(reported(folder + "/oscili.html"));
    csd->Action("buttonHelp")->trigger();
    EXPECT_TRUE(reported(index));
    csd->Action("buttonDirectHtml")->trigger();
    EXPECT_TRUE(reported(Module1().CSoundAVHtmlHelpFile));
    // The handler got each page once, in the order pressed, as encoded file URLs.
    EXPECT_EQ(test::ReadFile(dir.file("opened.txt")),
              QUrl::fromLocalFile(folder + "/oscili.html").toEncoded() + "\n" +
                  QUrl::fromLocalFile(index).toEncoded() + "\n" +
                  QUrl::fromLocalFile(Module1().CSoundAVHtmlHelpFile).toEncoded() + "\n");

    // Exit status 0 stands for a page that opens.
    handler("exit 0");
    QTest::keyClick(pane().Engine(), Qt::Key_F1);
    ASSERT_TRUE(
        test::WaitUntil([&] { return test::ReadFile(dir.file("opened.txt")).count('\n') == 4; }));
    test::Pump(300);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

// Where the desktop's handler itself cannot start (no xdg-open on PATH, or one whose
// interpreter is missing), F1 and the help buttons say so as when it finds no program.
TEST_F(EditingAids, HelpWithNoDesktopHandlerIsReportedWithItsPage) {
    const QString index = Manual();
    const QString folder = QFileInfo(index).absolutePath();
    Module1().CsoundHelpFile = index;
    Module1().CSoundAVHtmlHelpFile = dir.file("html/csoundav.html");
    WriteFile(Module1().CSoundAVHtmlHelpFile, "<html></html>");
    DialogScript::Enable(false);
    struct Rescript {
        ~Rescript() { DialogScript::Enable(true); }
    } rescript;
    pane().SetText(" a1 oscili 0.5, 440\n");
    // One case has no handler at all. In the other, the handler exists and is executable, but its
    // #! line names a missing interpreter, so it cannot start.
    const struct {
        const char* what = "";
        QString opener;  // the handler's script, none when empty
    } handlers[] = {
        {"no xdg-open on PATH", {}},
        {"xdg-open that cannot start", "#!" + dir.file("missing/sh") + "\nexit 0\n"},
    };
    for (const auto& h : handlers) {
        // Each case gets its own bin folder, whose name contains spaces, and it sits on PATH only
        // for this loop pass.
        test::ProgramsOnPath programs(dir.file(QString("bin ") + h.what));
        if (!h.opener.isEmpty()) {
            WriteFile(dir.file(QString("bin ") + h.what + "/xdg-open"), h.opener.toUtf8());
            // Read and execute for the owner only, enough for the handler to be started.
            QFile::setPermissions(dir.file(QString("bin ") + h.what + "/xdg-open"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const struct {
            const char* how = "";
            std::function<void()> press;
            QString page;
        } presses[] = {
            {"F1",
             [&] {
                 Caret(1, 6);
                 pane().SetFocus();
                 QTest::keyClick(pane().Engine(), Qt::Key_F1);
             },
             folder + "/oscili.html"},
            {"Csound help button", [&] { csd->Action("buttonHelp")->trigger(); }, index},
            {"CSoundAV help button", [&] { csd->Action("buttonDirectHtml")->trigger(); },
             Module1().CSoundAVHtmlHelpFile},
            {"a compile dialog's flags help button",
             [&] {
                 // The compile dialog's Command5 button asks for the command-line-flags page.
                 FormCSoundAVORC& dialog = FormInstance<FormCSoundAVORC>::Get();
                 dialog.Show();
                 QTest::mouseClick(dialog.Command5, Qt::LeftButton);
                 dialog.Unload();
             },
             folder + "/CommandFlags.html"},
        };
        for (const auto& p : presses) {
            MsgBoxScript::Clear();
            p.press();
            test::WaitUntil([] { return !MsgBoxScript::Shown().empty(); });
            // Exactly one message is expected per press. The continue skips indexing Shown()[0]
            // when there is none.
            if (MsgBoxScript::Shown().size() != 1u) {
                ADD_FAILURE() << MsgBoxScript::Shown().size() << " messages: " << h.what << ", "
                              << p.how;
                continue;
            }
            const QString said =
                "Cannot open the help page: " + p.page + "\r\nThe desktop has no program for it.";
            EXPECT_EQ(MsgBoxScript::Shown()[0].text.toStdString(), said.toStdString())
                << h.what << ", " << p.how;
            EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
        }
    }
}

// Only a bare name whose .html file exists gets its own page. Paths, names that already end in
// ".html", a trailing space, a tag and an unknown name all fall back to the index.
TEST_F(EditingAids, ManualPagesOnlyForPlainNamesThatExist) {
    const QString index = Manual();
    const QString folder = QFileInfo(index).absolutePath();
    Module1().CsoundHelpFile = index;
    struct Case {
        const char* keyword;
        const char* page;  // empty: the index
    };
    const Case cases[] = {{"oscili", "oscili.html"}, {"nosuch", ""},      {"", ""},
                          {"../html/oscili", ""},    {"oscili.html", ""}, {"/etc/passwd", ""},
                          {"oscili ", ""},           {"<CsScore>", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        DialogScript::Clear();
        ShowCsoundHelp(csd->CommonDialog1, kHelpKeyword, c.keyword);
        EXPECT_EQ(LastHelpTarget(), *c.page ? folder + "/" + c.page : index);
    }
    // Fixed topics: the page of the same subject where the manual has one.
    ShowCsoundHelpTopic(csd->CommonDialog1, "csound, command line flags");
    EXPECT_EQ(LastHelpTarget(), folder + "/CommandFlags.html");
    csd->menuInfoCSoundAVHelp_Click();
    EXPECT_EQ(LastHelpTarget(), index);
    csd->menuInfoCsoundHelp_Click();
    EXPECT_EQ(LastHelpTarget(), index);

    // With no help file set, both menu items show the message and request nothing. This includes
    // the CSoundAV item, which otherwise opened the same index.
    Module1().CsoundHelpFile.clear();
    DialogScript::Clear();
    csd->menuInfoCSoundAVHelp_Click();
    csd->menuInfoCsoundHelp_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "No File defined for CSound Help\r\nPlease set: File->Settings->CSound Help");
    EXPECT_TRUE(DialogScript::Requests().empty());
}

// A right click outside any selection moves the caret to the click and names the word in the three
// menu items. Inside a selection, the selection stays and no word is named.
TEST_F(EditingAids, RightClickPlacesTheCaretAndNamesTheWordInTheMenu) {
    const QString longWord(60, QLatin1Char('k'));
    pane().SetText(" a1 oscili 0.5, 440\n text 2\n text 3\n text 4\n text 5\n\n" + longWord + "\n");
    Module1().CsoundHelpFile = Manual();
    auto clickAt = [&](int line, int pos) {
        int x = 0, y = 0;
        pane().GetLocation(line, pos, x, y);
        csd->ShowEditorContextMenu(&pane(), 2, (x + 1) * 15, (y + 2) * 15);
    };
    auto text = [&](const char* name) { return csd->Action(name)->text(); };

    Caret(3, 0);
    clickAt(1, 6);
    EXPECT_EQ(SelStart(), std::make_pair(1, 6));
    EXPECT_EQ(text("menuPopupOpcodeHelp"), "oscili -> Help");
    EXPECT_EQ(text("menuPopupDefinition"), "Go to definition of oscili");
    EXPECT_EQ(text("menuPopupReference"), "Go to reference of oscili");
    csd->menuPopupOpcodeHelp_Click();
    // Manual() rewrites the same files and returns the same index path, so calling it again here
    // is harmless.
    EXPECT_EQ(LastHelpTarget(), QFileInfo(Manual()).absolutePath() + "/oscili.html");

    // Inside a selection the selection stays; outside it the caret moves.
    Select(2, 1, 4, 3);
    clickAt(3, 2);
    pane().GetSelection();
    EXPECT_EQ(std::make_tuple(pane().StartLine, pane().EndLine), std::make_tuple(2, 4));
    EXPECT_EQ(text("menuPopupOpcodeHelp"), "Opcode -> Help");
    clickAt(5, 2);
    EXPECT_EQ(pane().SelLength(), 0);
    EXPECT_EQ(SelStart().first, 5);

    // An empty line leaves the name blank after the fixed text.
    clickAt(6, 0);  // an empty line: no word
    EXPECT_EQ(text("menuPopupDefinition"), "Go to definition of ");
    EXPECT_EQ(text("menuPopupReference"), "Go to reference of ");
    clickAt(7, 2);
    // A 60-character word is cut to its first 50 characters in the menu text.
    EXPECT_EQ(text("menuPopupDefinition"), "Go to definition of " + longWord.left(50));
    EXPECT_EQ(text("menuPopupOpcodeHelp"), "Opcode -> Help");
    csd->menuPopupOpcodeHelp_Click();
    // A word that is not an opcode is labelled "Opcode", and its help opens the index.
    EXPECT_EQ(LastHelpTarget(), Manual());
}

// The context menu, help and the searches take the name under the pointer, not the whole run
// of characters the colouring sees as one word.
TEST_F(EditingAids, RightClickTakesTheNameUnderThePointer) {
    pane().SetText(
        "instr 1\nkamp = 0.5\nkenv linseg 0, 1, 1\nasig = 1\naout = asig/kamp*kenv\n"
        "a2 = oscili:a(kamp, 440)\nendin\n<CsInstruments>\n");
    Module1().CsoundHelpFile = Manual();
    auto clickAt = [&](int line, int pos) {
        int x = 0, y = 0;
        pane().GetLocation(line, pos, x, y);
        csd->ShowEditorContextMenu(&pane(), 2, (x + 1) * 15, (y + 2) * 15);
        csd->menuPopup->hide();
    };
    auto text = [&](const char* name) { return csd->Action(name)->text(); };
    struct Case {
        int line, pos;
        const char* name;
        const char* help;
    };
    const Case cases[] = {
        {5, 13, "kamp", "Opcode"}, {5, 16, "kamp", "Opcode"},
        {5, 8, "asig", "Opcode"},  {6, 6, "oscili", "oscili"},
        {6, 12, "a", "Opcode"},    {8, 4, "<CsInstruments>", "<CsInstruments>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickAt(c.line, c.pos);
        EXPECT_EQ(text("menuPopupDefinition"), QString("Go to definition of ") + c.name);
        EXPECT_EQ(text("menuPopupReference"), QString("Go to reference of ") + c.name);
        EXPECT_EQ(text("menuPopupOpcodeHelp"), QString(c.help) + " -> Help");
    }

    // The definition and the next use of "kamp", and F1 on the opcode before ":a".
    clickAt(5, 13);
    csd->menuPopupDefinition_Click();
    EXPECT_EQ(SelStart(), std::make_pair(2, 0));
    EXPECT_EQ(pane().SelText(), "kamp");
    clickAt(5, 13);
    csd->menuPopupReference_Click();
    EXPECT_EQ(SelStart(), std::make_pair(6, 14));
    Caret(6, 7);
    Key(pane(), Qt::Key_F1, 0);
    EXPECT_EQ(Module1().HelpKeyword, "oscili");
}

// Real key events sent to the editor widget go through the pane's handler: F7, F5 and Ctrl+G all
// act, and Ctrl+G inserts nothing.
TEST_F(EditingAids, KeysTypedIntoThePaneReachItsHandler) {
    pane().SetText(Instruments());
    Caret(3, 2);
    QTest::keyClick(pane().Engine(), Qt::Key_F7);
    EXPECT_EQ(SelStart(), std::make_pair(100, 0));
    QTest::keyClick(pane().Engine(), Qt::Key_F5);
    EXPECT_EQ(SelStart(), std::make_pair(1, 0));
    const QString before = pane().Text();
    QTest::keyClick(pane().Engine(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(FormInstance<FormTrovaRiga>::Exists());
    EXPECT_EQ(pane().Text(), before);  // the key was swallowed
}

TEST_F(EditingAids, RedoAndPaneSwitchKeys) {
    pane().SetText("abc\n");
    Caret(1, 3);
    pane().SetSelText("d");
    pane().Undo();
    EXPECT_EQ(pane().Text(), "abc\n");
    // Ctrl+Alt+Z redoes the undone insertion.
    EXPECT_EQ(Key(pane(), Qt::Key_Z, 6), 0);
    EXPECT_EQ(pane().Text(), "abcd\n");
    // F12 is not taken while the view is not split, so its code comes back unchanged.
    EXPECT_NE(Key(pane(), Qt::Key_F12, 0), 0);  // split view off: nothing happens

    // Alt+F4 closes the window through its close handler.
    pane().ClearModify(2);
    Key(pane(), Qt::Key_F4, 4);
    EXPECT_FALSE(FormInstance<FormCSD>::Exists());
}

}  // namespace
}  // namespace zs
