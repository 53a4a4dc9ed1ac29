// The project window's editing aids: right click and context menu, edit commands, editor
// keys, definition and reference search, instruments, bookmarks, recent and dropped files,
// fonts and orchestra headers.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <cerrno>

#include "ProjectTestSupport.h"
#include "app/FormFont.h"
#include "app/modRegistry.h"
#include "editing/Bookmarks.h"
#include "editing/LineNumberGutter.h"
#include "editing/RecentFiles.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "text_tools/FormSostituisci.h"
#include "text_tools/FormTrovaRiga.h"
#include "text_tools/formTrova.h"

using namespace zs;

namespace {

class ProjectEditing : public test::ProjectWindowTest {
  protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        SharedState& m = Module1();
        m.OpcodeNames = QStringList{"", "line", "linseg", "oscili", "out"};
        m.OpcodeCount = 4;
        BuildOpcodeLetterIndex();
        m.CsdKeywords = QStringList{"", "<CsInstruments>", "</CsInstruments>"};
        m.ScoreKeywords = QStringList{"", "f", "i", "e"};
        DialogScript::Clear();
    }
    void TearDown() override {
        for (Form* f : std::initializer_list<Form*>{FormInstance<formTrova>::Peek(),
                                                    FormInstance<FormSostituisci>::Peek(),
                                                    FormInstance<FormTrovaRiga>::Peek()})
            if (f) f->Unload();
        if (auto* f = FormInstance<FormORCSCO>::Peek()) f->menuPopup->hide();
        ProjectWindowTest::TearDown();
        DialogScript::Clear();
    }
    // The project song.orc / song.sco in the test's folder, opened.
    FormORCSCO& OpenSong(const QByteArray& orc, const QByteArray& sco) {
        test::WriteFile(dir.file("song.orc"), orc);
        test::WriteFile(dir.file("song.sco"), sco);
        Module1().OrcFilePath = dir.file("song.orc");
        return Open();
    }
    // A key pressed in an editor as the user would: the editor's key handler runs first.
    static int Key(LeditControl* editor, int key, int shift) {
        int code = key;
        emit editor->KeyDown(code, shift);
        return code;
    }
    static void Caret(LeditControl* e, int line, int pos) { Select(e, line, pos, line, pos); }
    static void Select(LeditControl* e, int l1, int p1, int l2, int p2) {
        e->StartLine = l1;
        e->StartPos = p1;
        e->EndLine = l2;
        e->EndPos = p2;
        e->SetSelection();
    }
    // A right click on a text position of an editor, through the editor's mouse event.
    static void RightClickAt(LeditControl* e, int line, int pos) {
        int x = 0, y = 0;
        e->GetLocation(line, pos, x, y);
        emit e->MouseDown(2, 0, (x + 1) * 15, (y + 2) * 15);
    }
    // A small manual: the index, one opcode page, a score statement and the GEN routines.
    QString Manual() {
        for (const char* page : {"index", "oscili", "i", "ScoreGenRef"})
            test::WriteFile(dir.file(QString("html/%1.html").arg(page)), "<html></html>");
        return dir.file("html/index.html");
    }
    QString LastHelpTarget() const {
        const auto& r = DialogScript::Requests();
        return r.empty() || r.back().kind != "help" ? QString() : r.back().target;
    }
    static int BookmarkedSlot(const BookmarkList& list, int line) {
        for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
            if (list.LineOf(slot) == line) return slot;
        return 0;
    }
    test::TempDir dir;
};

void Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    test::Pump();
}

}  // namespace

TEST_F(ProjectEditing, RightClickInTheOrchestraOffersTheOpcodeHelpAndTheSearches) {
    FormORCSCO& f =
        OpenSong(" a1 oscili 0.5, 440\n text 2\n text 3\n text 4\n\n" + QByteArray(60, 'k') + "\n",
                 "i 1 0 1\n");
    Module1().CsoundHelpFile = Manual();
    auto text = [&](const char* name) { return f.Action(name)->text(); };

    RightClickAt(f.LEDIT1, 1, 6);
    f.LEDIT1->GetSelection();
    EXPECT_EQ(std::make_pair(f.LEDIT1->StartLine, f.LEDIT1->StartPos), std::make_pair(1, 6));
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_EQ(text("menuPopupOpcodeHelp"), "oscili -> Help");
    EXPECT_EQ(text("menuPopupDefinition"), "Go to definition of oscili");
    EXPECT_EQ(text("menuPopupReference"), "Go to reference of oscili");
    EXPECT_TRUE(f.Action("menuPopupDefinition")->isVisible());
    f.menuPopup->hide();
    f.Action("menuPopupOpcodeHelp")->trigger();
    EXPECT_EQ(LastHelpTarget(), dir.file("html/oscili.html"));

    // Inside a selection it stays; a blank line names no word; a long word is cut to 50.
    Select(f.LEDIT1, 2, 1, 4, 3);
    RightClickAt(f.LEDIT1, 3, 2);
    f.LEDIT1->GetSelection();
    EXPECT_EQ(std::make_pair(f.LEDIT1->StartLine, f.LEDIT1->EndLine), std::make_pair(2, 4));
    RightClickAt(f.LEDIT1, 5, 0);
    EXPECT_EQ(f.LEDIT1->SelLength(), 0);
    EXPECT_EQ(text("menuPopupOpcodeHelp"), "Opcode -> Help");
    EXPECT_EQ(text("menuPopupDefinition"), "Go to definition of ");
    EXPECT_EQ(Module1().HelpKeyword, "");
    RightClickAt(f.LEDIT1, 6, 3);
    EXPECT_EQ(text("menuPopupReference"), "Go to reference of " + QString(50, 'k'));
    f.menuPopup->hide();

    // A left click only gives the focus.
    f.LEDIT2->SetFocus();
    emit f.LEDIT1->MouseDown(1, 0, 30, 30);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_FALSE(f.menuPopup->isVisible());
}

TEST_F(ProjectEditing, RightClickInTheScoreNamesScoreStatementsAndHidesTheSearches) {
    FormORCSCO& f = OpenSong("instr 1\nendin\n", "i 1 0 1\noscili 2\n");
    Module1().CsoundHelpFile = Manual();
    RightClickAt(f.LEDIT2, 1, 0);
    EXPECT_EQ(f.Action("menuPopupOpcodeHelp")->text(), "i (score statement) -> Help");
    EXPECT_EQ(Module1().HelpKeyword, "i (score statement)");
    EXPECT_FALSE(f.Action("menuPopupDefinition")->isVisible());
    EXPECT_FALSE(f.Action("menuPopupReference")->isVisible());
    f.menuPopup->hide();
    // The help of a score statement is its page of the manual.
    f.menuPopupOpcodeHelp_Click();
    EXPECT_EQ(LastHelpTarget(), dir.file("html/i.html"));

    // An opcode is no score word: the help asks for nothing in particular.
    RightClickAt(f.LEDIT2, 2, 2);
    EXPECT_EQ(f.Action("menuPopupOpcodeHelp")->text(), "Opcode -> Help");
    f.menuPopup->hide();
    f.menuPopupOpcodeHelp_Click();
    EXPECT_EQ(LastHelpTarget(), Manual());

    // Without a help file the help is refused.
    Module1().CsoundHelpFile.clear();
    f.menuPopupOpcodeHelp_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "No File associated to Csound Help\r\nSelect File->Settings->CSound Help");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
}

TEST_F(ProjectEditing, EditCommandsActOnTheFocusedEditor) {
    FormORCSCO& f = OpenSong("orchestra", "score");
    f.LEDIT2->SetFocus();
    f.Action("menuModificaSelezionaTutto")->trigger();
    EXPECT_EQ(f.LEDIT2->SelText(), "score");
    EXPECT_EQ(f.LEDIT1->SelLength(), 0);
    f.Action("menuPopupCopia")->trigger();
    f.LEDIT1->SetFocus();
    f.LEDIT1->SelectAll();
    f.Action("menuModificaIncolla")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "score");
    f.Action("menuPopupUndo")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "orchestra");
    f.Action("menuModificaRedo")->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "score");
    f.LEDIT1->SelectAll();
    f.Action("menuModificaTaglia")->trigger();
    EXPECT_TRUE(f.LEDIT1->IsEmpty());

    // With the focus in the instrument box nothing happens.
    f.menuWindowInstrument_Click();
    f.TextInstr->setFocus();
    f.Action("menuModificaUndo")->trigger();
    f.Action("menuModificaIncolla")->trigger();
    EXPECT_TRUE(f.LEDIT1->IsEmpty());
    EXPECT_EQ(f.LEDIT2->Text(), "score");
}

TEST_F(ProjectEditing, SearchKeysOpenTheDialogsOnTheirOwnEditor) {
    FormORCSCO& f = OpenSong("instr 1\nendin\n", "");
    const SharedState& m = Module1();
    // An empty score refuses; the focus stays in the score.
    f.LEDIT2->SetFocus();
    EXPECT_EQ(Key(f.LEDIT2, Qt::Key_F, 2), 0);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "No Document loaded!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    EXPECT_TRUE(m.FindTarget.isEmpty());
    EXPECT_TRUE(f.LEDIT2->HasFocus());
    EXPECT_FALSE(FormInstance<formTrova>::Exists());

    struct Case {
        LeditControl* editor;
        int key, shift;
        const QString& target;
        const char* expected;
    };
    const Case cases[] = {
        {f.LEDIT1, Qt::Key_F, 5, m.FindTarget, "ORCHESTRA"},  // Alt+Shift+F
        {f.LEDIT1, Qt::Key_H, 2, m.ReplaceTarget, "ORCHESTRA"},
        {f.LEDIT1, Qt::Key_G, 7, m.GoToLineTarget, "ORCHESTRA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Key(c.editor, c.key, c.shift), 0);
        EXPECT_EQ(c.target, c.expected);
    }
    EXPECT_TRUE(FormInstance<formTrova>::Exists());
    EXPECT_TRUE(FormInstance<FormSostituisci>::Exists());
    EXPECT_TRUE(FormInstance<FormTrovaRiga>::Exists());
    f.LEDIT2->SetText("i1 0 1\n");
    Key(f.LEDIT2, Qt::Key_G, 2);
    EXPECT_EQ(m.GoToLineTarget, "SCORE");
    // F alone, or with Shift alone, is typing.
    EXPECT_EQ(Key(f.LEDIT1, Qt::Key_F, 0), Qt::Key_F);
    EXPECT_EQ(Key(f.LEDIT1, Qt::Key_F, 1), Qt::Key_F);
}

TEST_F(ProjectEditing, OtherKeysOfTheEditors) {
    FormORCSCO& f = OpenSong("instr 1\na1 oscili 1, 2\nendin\n", "f 1 0 8 10 1\n");
    Module1().CsoundHelpFile = Manual();

    // Alt alone is consumed, but for Alt+F4.
    EXPECT_EQ(Key(f.LEDIT1, Qt::Key_X, 4), 0);
    EXPECT_EQ(Key(f.LEDIT2, Qt::Key_F, 4), 0);

    // F12 in the orchestra goes to the score, with any modifier; F11 back from the score.
    f.LEDIT1->SetFocus();
    EXPECT_EQ(Key(f.LEDIT1, Qt::Key_F12, 1), Qt::Key_F12);
    EXPECT_TRUE(f.LEDIT2->HasFocus());
    Key(f.LEDIT2, Qt::Key_F12, 0);
    EXPECT_TRUE(f.LEDIT2->HasFocus());
    Key(f.LEDIT1, Qt::Key_F11, 0);
    EXPECT_TRUE(f.LEDIT2->HasFocus());
    Key(f.LEDIT2, Qt::Key_F11, 2);
    EXPECT_TRUE(f.LEDIT1->HasFocus());

    // F1: the opcode at the caret in the orchestra, the GEN routines in the score; F2: contents.
    Caret(f.LEDIT1, 2, 5);
    Key(f.LEDIT1, Qt::Key_F1, 0);
    EXPECT_EQ(Module1().HelpKeyword, "oscili");
    EXPECT_EQ(LastHelpTarget(), dir.file("html/oscili.html"));
    Caret(f.LEDIT2, 1, 0);
    Key(f.LEDIT2, Qt::Key_F1, 0);
    EXPECT_EQ(Module1().HelpKeyword, "Gen Routines");
    EXPECT_EQ(LastHelpTarget(), dir.file("html/ScoreGenRef.html"));
    Key(f.LEDIT2, Qt::Key_F2, 0);
    EXPECT_EQ(DialogScript::Requests().back().flags, 3);
    EXPECT_EQ(Module1().HelpKeyword, "Gen Routines");
    Module1().CsoundHelpFile.clear();
    const size_t requests = DialogScript::Requests().size();
    Key(f.LEDIT1, Qt::Key_F2, 0);
    EXPECT_EQ(DialogScript::Requests().size(), requests);
    EXPECT_EQ(MsgBoxScript::Shown().size(), 1u);

    // Ctrl+Alt+Z redoes; Ctrl+Z is the editor's own.
    f.LEDIT2->SetFocus();
    QTest::keyClicks(f.LEDIT2->Engine(), "x");
    f.LEDIT2->Undo();
    EXPECT_EQ(Key(f.LEDIT2, Qt::Key_Z, 6), 0);
    EXPECT_TRUE(f.LEDIT2->Text().contains('x'));
    EXPECT_EQ(Key(f.LEDIT2, Qt::Key_Z, 2), Qt::Key_Z);

    // F6 typed in either editor switches the layout, not the instrument.
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_F6);
    EXPECT_EQ(Module1().ProjectLayout, "verticale");
    f.LEDIT1->SetFocus();
    Caret(f.LEDIT1, 3, 0);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_F5);
    EXPECT_EQ(Module1().ProjectLayout, "orizzontale");
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 3);

    // Alt+F4 closes the window, asking about a changed text first.
    f.LEDIT1->ClearModify(2);
    f.LEDIT2->ClearModify(2);
    Key(f.LEDIT1, Qt::Key_F4, 4);
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
}

TEST_F(ProjectEditing, DefinitionAndReferenceSearchTheOrchestra) {
    FormORCSCO& f = OpenSong(
        "gkvol init 1\ninstr 1\nkamp = 0.5\na1 oscili kamp, 440\nout a1 * gkvol\nendin\n"
        "instr 2\nkamp = 2\nendin\n",
        "i 1 0 1\n");
    // Definition of a local name: its first use inside the enclosing instrument.
    RightClickAt(f.LEDIT1, 4, 11);
    f.menuPopup->hide();
    f.Action("menuPopupDefinition")->trigger();
    f.LEDIT1->GetSelection();
    EXPECT_EQ(std::make_tuple(f.LEDIT1->StartLine, f.LEDIT1->StartPos, f.LEDIT1->EndPos),
              std::make_tuple(3, 0, 4));
    // Reference of a global name: its next use downward.
    RightClickAt(f.LEDIT1, 1, 1);
    f.menuPopup->hide();
    f.Action("menuPopupReference")->trigger();
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 5);
    // Reference of a selected local name with no later use: the selection collapses to its end.
    Select(f.LEDIT1, 8, 0, 8, 4);
    RightClickAt(f.LEDIT1, 8, 2);
    f.menuPopup->hide();
    f.Action("menuPopupReference")->trigger();
    f.LEDIT1->GetSelection();
    EXPECT_EQ(std::make_tuple(f.LEDIT1->StartLine, f.LEDIT1->StartPos, f.LEDIT1->EndLine,
                              f.LEDIT1->EndPos),
              std::make_tuple(8, 4, 8, 4));
    // An opcode does nothing.
    RightClickAt(f.LEDIT1, 4, 5);
    f.menuPopup->hide();
    f.Action("menuPopupDefinition")->trigger();
    f.LEDIT1->GetSelection();
    EXPECT_EQ(std::make_pair(f.LEDIT1->StartLine, f.LEDIT1->SelLength()), std::make_pair(4, 0));
}

TEST_F(ProjectEditing, InstrumentSearchMovesInTheOrchestraWhateverHasTheFocus) {
    QByteArray orc = "instr 1\nendin\n";
    for (int i = 3; i <= 60; ++i) orc += "\n";
    orc += "instr 2, 3\nendin\n";    // 61
    orc += "instr 12 ; 3\nendin\n";  // 63
    orc += QByteArray(60, '\n');     // room to scroll the last instruments to the top
    FormORCSCO& f = OpenSong(orc, "i 1 0 1\n");
    f.menuWindowInstrument_Click();
    f.LEDIT2->SetFocus();
    const QList<QAction*> buttons = f.Toolbar_INSTR->actions();
    ASSERT_EQ(buttons.size(), 4);
    buttons[3]->trigger();  // last
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 63);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    buttons[1]->trigger();  // previous
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 61);
    buttons[0]->trigger();  // first
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 1);
    buttons[2]->trigger();  // next
    EXPECT_EQ(f.LEDIT1->FirstVisibleLine(), 61);

    // The number box: Enter or the go button; the number trimmed; letters do nothing.
    f.TextInstr->setFocus();
    f.TextInstr->setText(" 3 ");
    QTest::keyClick(f.TextInstr, Qt::Key_Return);
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 61);
    EXPECT_EQ(f.TextInstr->text(), "3");
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    f.TextInstr->setText("12");
    f.Toolbar_INSTR_2->actions().first()->trigger();
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 63);
    f.TextInstr->setFocus();
    f.TextInstr->setText("abc");
    QTest::keyClick(f.TextInstr, Qt::Key_Return);
    EXPECT_TRUE(f.TextInstr->hasFocus());
    // An empty orchestra only takes the focus back, even with letters in the box.
    f.LEDIT1->Clear();
    QTest::keyClick(f.TextInstr, Qt::Key_Return);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_EQ(f.TextInstr->text(), "abc");
}

TEST_F(ProjectEditing, BookmarksOfBothTextsAreKeptInTheirSideFiles) {
    FormORCSCO& f = OpenSong("instr 1\n\ta1\toscili 0.5, 440 ; a long comment\nendin\n",
                             "f 1 0 8 10 1\ni 1 0 1\ni 1 1 1\ne\n");
    // Ctrl+B in the orchestra, then in the score.
    f.LEDIT1->SetFocus();
    Caret(f.LEDIT1, 2, 0);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(f.Tree1->topLevelItem(0)->text(0), "-> a1 oscili 0.5,");
    EXPECT_TRUE(Module1().OrcBookmarksChanged);
    EXPECT_FALSE(Module1().ScoBookmarksChanged);
    f.LEDIT2->SetFocus();
    for (int line : {2, 4}) {
        Caret(f.LEDIT2, line, 0);
        f.Action("menuPopupBookmark")->trigger();
    }
    EXPECT_EQ(f.Tree2->topLevelItem(1)->text(0), "-> e");
    EXPECT_TRUE(Module1().ScoBookmarksChanged);
    // With another window active, a command still acts on the editor that holds this
    // window's focus.
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        Caret(f.LEDIT2, 3, 0);
        f.Action("menuToolsBookmark")->trigger();
        EXPECT_EQ(f.Tree2->topLevelItem(2)->text(0), "-> i 1 1 1");
        f.Action("menuToolsBookmark")->trigger();
        EXPECT_EQ(f.Tree2->topLevelItem(2)->text(0), "...");
    }
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // A click on a used row selects its line in the list's own editor; the focus stays.
    f.menuWindowBarraBook_Click();
    f.Tree1->setFocus();
    Caret(f.LEDIT1, 3, 0);
    f.Tree1_NodeClick(f.Tree1->topLevelItem(0));
    f.LEDIT1->GetSelection();
    EXPECT_EQ(f.LEDIT1->StartLine, 2);
    EXPECT_TRUE(f.Tree1->hasFocus());
    // With the focus in a list the commands do nothing.
    f.Action("menuToolsRemoveAllBookmark")->trigger();
    EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "-> i 1 0 1");

    // Saving the project writes both side files: fifteen 40-byte records each.
    f.LEDIT1->SetText(f.LEDIT1->Text() + "\n");
    ASSERT_TRUE(f.menuFileSalvaProgetto_Click());
    const QByteArray bko = test::ReadFile(dir.file("song.bko"));
    const QByteArray bks = test::ReadFile(dir.file("song.bks"));
    ASSERT_EQ(bko.size(), 600);
    ASSERT_EQ(bks.size(), 600);
    EXPECT_EQ(bko.left(40), QByteArray(" 2").leftJustified(20) +
                                QByteArray("-> a1 oscili 0.5,").leftJustified(20));
    EXPECT_EQ(bko.mid(40, 40),
              QByteArray("[NONE]").leftJustified(20) + QByteArray("[NONE]").leftJustified(20));
    EXPECT_EQ(bks.mid(80, 40),
              QByteArray("---").leftJustified(20) + QByteArray("[NONE]").leftJustified(20));
    EXPECT_FALSE(Module1().OrcBookmarksChanged || Module1().ScoBookmarksChanged);

    // Reopened, the bookmarks come back.
    f.Unload();
    test::Pump();
    Module1().OrcFilePath = dir.file("song.orc");
    FormORCSCO& g = Open();
    EXPECT_EQ(g.Tree1->topLevelItem(0)->text(0).trimmed(), "-> a1 oscili 0.5,");
    EXPECT_EQ(BookmarkedSlot(g.OrcBookmarks, 2), 1);
    EXPECT_EQ(BookmarkedSlot(g.ScoBookmarks, 4), 2);
    EXPECT_EQ(g.LEDIT2->GetBookmarkLine(1), 2);

    // Removing all of the score's and saving deletes its side file.
    g.LEDIT2->SetFocus();
    g.Action("menuPopupRemoveAllBookmarks")->trigger();
    EXPECT_EQ(g.Tree2->topLevelItem(0)->text(0), "...");
    g.SaveScoBookmarks();
    EXPECT_FALSE(QFile::exists(dir.file("song.bks")));
    EXPECT_TRUE(Module1().ScoBookmarksChanged);
}

TEST_F(ProjectEditing, BookmarkLimitsAndSideFilesThatCannotBeWritten) {
    QByteArray sco;
    for (int i = 1; i <= 16; ++i) sco += "i 1 " + QByteArray::number(i) + " 1\n";
    FormORCSCO& f = OpenSong("instr 1\nendin\n", sco);
    f.LEDIT2->SetFocus();
    for (int line = 1; line <= 15; ++line) {
        Caret(f.LEDIT2, line, 0);
        f.menuPopupBookmark_Click();
    }
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    // Sixteen: refused, also on a marked line; Remove Bookmark still works.
    for (int line : {16, 3}) {
        Caret(f.LEDIT2, line, 0);
        f.menuPopupBookmark_Click();
    }
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "You can insert max 15 Bookmarks!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Bookmark informations");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 64);
    f.menuPopupRemoveBookmark_Click();
    EXPECT_EQ(f.Tree2->topLevelItem(2)->text(0), "...");
    // The next one takes the freed slot.
    Caret(f.LEDIT2, 16, 0);
    f.menuPopupBookmark_Click();
    EXPECT_EQ(f.Tree2->topLevelItem(2)->text(0), "-> i 1 16 1");

    // A side file that cannot be written leaves the bookmarks marked as changed.
    QDir().mkpath(dir.file("song.bks"));
    f.SaveScoBookmarks();
    EXPECT_TRUE(Module1().ScoBookmarksChanged);

    // A new score has no side file: nothing is written anywhere.
    MsgBoxScript::Answers({vbNo});
    f.menuFileNuovaScore_Click();
    EXPECT_EQ(f.Tree2->topLevelItem(0)->text(0), "...");
    Caret(f.LEDIT2, 1, 0);
    f.LEDIT2->SetText("i 1 0 1\n");
    f.menuPopupBookmark_Click();
    f.SaveScoBookmarks();
    EXPECT_TRUE(Module1().ScoBookmarksChanged);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("bks")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(".bks")));
}

// A folder unpacked from an archive may hold a link named like a side file: Ctrl+B, Ctrl+S
// replace the link and never write the file it points to. A side file that cannot be written
// is reported, with the system's reason, at the save and again at Exit.
TEST_F(ProjectEditing, SideFilesReplaceALinkAndOnesThatCannotBeWrittenAreReported) {
    const QString elsewhere = dir.file("elsewhere/notes.txt");
    ASSERT_TRUE(test::WriteFile(elsewhere, "precious"));
    ASSERT_TRUE(QFile::link(elsewhere, dir.file("song.bko")));
    ASSERT_TRUE(QDir().mkpath(dir.file("song.bks")));
    FormORCSCO& f = OpenSong("instr 1\n a1 oscili 0.5, 440\nendin\n", "i 1 0 1\ni 1 1 1\n");
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(QApplication::activeWindow(), &f);

    f.LEDIT1->SetFocus();
    Caret(f.LEDIT1, 2, 0);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
    EXPECT_FALSE(QFileInfo(dir.file("song.bko")).isSymLink());
    const QByteArray bko = test::ReadFile(dir.file("song.bko"));
    ASSERT_EQ(bko.size(), 600);
    EXPECT_EQ(bko.left(40), QByteArray(" 2").leftJustified(20) +
                                QByteArray("-> a1 oscili 0.5,").leftJustified(20));

    // The score's side file is a folder.
    const QString failed =
        "Cannot save the file!\r\n" + dir.file("song.bks") + "\r\n" + qt_error_string(EISDIR);
    f.LEDIT2->SetFocus();
    Caret(f.LEDIT2, 2, 0);
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(f.LEDIT2->Engine(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, failed);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_TRUE(Module1().ScoBookmarksChanged);
    MsgBoxScript::Clear();
    f.menuFileEsci_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, failed);
    EXPECT_TRUE(QFileInfo(dir.file("song.bks")).isDir());
    EXPECT_EQ(test::ReadFile(elsewhere), "precious");
}

TEST_F(ProjectEditing, RecentTextsReplaceOnlyTheirSideAndAUnifiedFileIsHandedOver) {
    test::WriteFile(dir.file("other.orc"), "instr 7\nendin\n");
    test::WriteFile(dir.file("other.sco"), "i 7 0 1\n");
    test::WriteFile(dir.file("tune.csd"), "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
    FormORCSCO& f = OpenSong("instr 1\nendin\n", "i 1 0 1\n");
    const QString scorePath = Module1().ScoFilePath;
    // The list, newest first: tune.csd, gone.orc, other.orc, song.sco.
    for (const QString& p :
         {dir.file("song.sco"), dir.file("other.orc"), dir.file("gone.orc"), dir.file("tune.csd")})
        PushRecentFile(p);
    ShowRecentFileCaptions(f.menuLastFile);

    f.menuLastFile[1]->trigger();  // deleted meanwhile
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File not found!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "File Error");

    // An orchestra: asked about under "Save Orchestra"; Cancel keeps everything.
    f.LEDIT1->SetText("changed");
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbCancel});
    f.menuLastFile[2]->trigger();
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save Orchestra");
    EXPECT_EQ(f.LEDIT1->Text(), "changed");
    MsgBoxScript::Answers({vbNo});
    f.menuLastFile[2]->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "instr 7\nendin\n");
    EXPECT_EQ(Module1().OrcFilePath, dir.file("other.orc"));
    EXPECT_EQ(f.LabelOrchestra->text(), "File Orchestra: " + dir.file("other.orc"));
    EXPECT_FALSE(f.LEDIT1->IsModified(2));
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    EXPECT_EQ(Module1().ScoFilePath, scorePath);  // the score stays
    EXPECT_EQ(f.LEDIT2->Text(), "i 1 0 1\n");
    // The list keeps its order.
    EXPECT_EQ(ReadRecentFiles()[0], dir.file("tune.csd"));

    // A unified file: both texts asked about, then the other window.
    f.LEDIT2->SetText("changed score");
    MsgBoxScript::Clear();
    MsgBoxScript::Answers({vbNo});
    f.menuLastFile[0]->trigger();
    test::Pump();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save Score");
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(Module1().CsdFilePath, dir.file("tune.csd"));
}

TEST_F(ProjectEditing, AYesWhoseSaveFailsStopsARecentFileAndADrop) {
    test::WriteFile(dir.file("other.orc"), "instr 7\nendin\n");
    FormORCSCO& f = Open();
    PushRecentFile(dir.file("other.orc"));
    ShowRecentFileCaptions(f.menuLastFile);
    f.LEDIT1->SetText("unsaved");
    // Yes, then the name dialog cancelled.
    MsgBoxScript::Answers({vbYes});
    DialogScript::Answers({""});
    f.menuLastFile[0]->trigger();
    EXPECT_EQ(f.LEDIT1->Text(), "unsaved");
    MsgBoxScript::Answers({vbYes});
    DialogScript::Answers({""});
    f.OpenFileByName(dir.file("other.orc"));
    EXPECT_EQ(f.LEDIT1->Text(), "unsaved");
    EXPECT_EQ(Module1().OrcFilePath, kUntitled);
}

TEST_F(ProjectEditing, DroppedFilesOpenHereOrInTheUnifiedFileEditor) {
    test::WriteFile(dir.file("other.orc"), "instr 7\nendin\n");
    test::WriteFile(dir.file("other.sco"), "i 7 0 1\n");
    test::WriteFile(dir.file("tune.csd"), "<CsoundSynthesizer>\n</CsoundSynthesizer>\n");
    FormORCSCO& f = OpenSong("instr 1\nendin\n", "i 1 0 1\n");
    // On an editor or a list: nothing, and nothing typed into the editor.
    Drop(f.LEDIT1->Engine()->viewport(), {QUrl::fromLocalFile(dir.file("other.orc"))});
    f.menuWindowBarraBook_Click();
    Drop(f.Tree1->viewport(), {QUrl::fromLocalFile(dir.file("other.orc"))});
    EXPECT_EQ(f.LEDIT1->Text(), "instr 1\nendin\n");
    EXPECT_EQ(Module1().OrcFilePath, dir.file("song.orc"));

    // A score on the score gutter: the project of that name, both texts.
    f.LEDIT2->SetText("changed");
    MsgBoxScript::Answers({vbCancel});
    Drop(f.PicNumeri2, {QUrl::fromLocalFile(dir.file("other.sco"))});
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "File has changed!\r\nDo you want to save it?");
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Save File");
    EXPECT_EQ(f.LEDIT2->Text(), "changed");
    MsgBoxScript::Answers({vbNo});
    Drop(f.PicNumeri2,
         {QUrl::fromLocalFile(dir.file("other.sco")), QUrl::fromLocalFile(dir.file("tune.csd"))});
    EXPECT_EQ(f.LEDIT1->Text(), "instr 7\nendin\n");
    EXPECT_EQ(f.LEDIT2->Text(), "i 7 0 1\n");
    EXPECT_EQ(Module1().OpenRequestPath, dir.file("other.sco"));
    EXPECT_TRUE(f.LEDIT2->HasFocus());

    // A unified file on a label goes to the other window.
    Drop(f.LabelScore, {QUrl::fromLocalFile(dir.file("tune.csd"))});
    EXPECT_FALSE(FormInstance<FormORCSCO>::Exists());
    ASSERT_TRUE(FormInstance<FormCSD>::Exists());
    EXPECT_EQ(Module1().CsdFilePath, dir.file("tune.csd"));
}

TEST_F(ProjectEditing, FontSizeAndFaceCommandsReachBothEditorsAndGutters) {
    FormORCSCO& f = Open();
    f.menuFontSize[8]->trigger();  // "14"
    EXPECT_EQ(Module1().EditorFontSize, 14);
    EXPECT_EQ(f.LEDIT1->FontSize(), 14);
    EXPECT_EQ(f.LEDIT2->FontSize(), 14);
    EXPECT_EQ(f.PicNumeri2->Font().pointSizeF(), 14);
    EXPECT_TRUE(f.menuFontSize[8]->isChecked());
    EXPECT_FALSE(f.menuFontSize[4]->isChecked());

    struct Case {
        int size, step, after;
        bool applied;
    };
    for (const Case& c : {Case{20, +1, 20, false}, Case{6, -1, 6, false}, Case{30, -1, 29, true},
                          Case{30, +1, 20, false}, Case{12, +1, 13, true}}) {
        f.menuFontSize[8]->trigger();
        Module1().EditorFontSize = static_cast<int16_t>(c.size);
        if (c.step > 0)
            f.buttonCaratterePiu_Click();
        else
            f.buttonCarattereMeno_Click();
        EXPECT_EQ(Module1().EditorFontSize, c.after) << c.size << c.step;
        EXPECT_EQ(f.LEDIT2->FontSize(), c.applied ? c.after : 14) << c.size << c.step;
        EXPECT_EQ(f.menuFontSize[8]->isChecked(), !c.applied) << c.size << c.step;
    }

    // Select Font, cancelled: the face stays, its styles are cleared, the caret in the
    // orchestra.
    f.LEDIT2->SetFontBold(true);
    f.LEDIT2->SetFocus();
    QTimer::singleShot(50, test::TestScope(), [] {
        if (FormFont* font = FormInstance<FormFont>::Peek()) font->Unload();
    });
    f.Action("menuFormatoTipocarattere")->trigger();
    test::Pump();
    EXPECT_FALSE(f.LEDIT2->FontBold());
    EXPECT_EQ(f.focusWidget(), f.LEDIT1->Engine());
    // Reset Default Font keeps the size.
    Module1().DefaultFontNameSetting = "DejaVu Sans Mono";
    f.Action("menuLista")->trigger();
    EXPECT_EQ(Module1().EditorFontName, "DejaVu Sans Mono");
    EXPECT_EQ(f.LEDIT2->FontName(), "DejaVu Sans Mono");
    EXPECT_EQ(f.PicNumeri1->Font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(f.LEDIT2->FontSize(), 13);
}

TEST_F(ProjectEditing, HeadersGoIntoTheOrchestraAtItsCaret) {
    FormORCSCO& f = OpenSong("0dbfs = 1\ninstr 1\nendin\n", "i 1 0 1\n");
    Caret(f.LEDIT1, 1, 5);
    Select(f.LEDIT2, 1, 0, 1, 3);
    f.LEDIT2->SetFocus();
    f.Action("menu44100Stereo")->trigger();
    // The header takes the orchestra's own line ends.
    EXPECT_EQ(f.LEDIT1->Text(),
              "0dbfs\n\tsr     = 44100\n\tkr     = 4410\n\tksmps  = 10\n\tnchnls = 2\n"
              " = 1\ninstr 1\nendin\n");
    EXPECT_EQ(f.LEDIT2->Text(), "i 1 0 1\n");
    EXPECT_EQ(f.LEDIT2->SelLength(), 3);
    EXPECT_TRUE(f.LEDIT1->HasFocus());
    // A selection in the orchestra is replaced.
    Select(f.LEDIT1, 7, 0, 9, 5);
    f.Action("menu22050Mono")->trigger();
    EXPECT_TRUE(f.LEDIT1->Text().endsWith("\n\tnchnls = 1\n"));
    EXPECT_FALSE(f.LEDIT1->Text().contains("instr"));
}
