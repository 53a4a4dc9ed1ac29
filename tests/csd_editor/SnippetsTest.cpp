// Snippets of the unified-file editor: the skeleton, the nine orchestra headers and the tag list,
// as texts and as inserted at the caret of the main pane.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTest>

#include "CsdTestSupport.h"
#include "TestSupport.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "csd_editor/FormCSD.h"
#include "editing/CsdSnippets.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"
#include "platform/text/TextRules.h"

using namespace zs;

namespace {

// Expected bytes of the template: CRLF line ends, a blank line between sections, one line break
// before the first tag and two after the last; the final test shows the same bytes follow a text
// that has no line end yet.
const QByteArray kSkeleton =
    "\r\n<CsoundSynthesizer>\r\n\r\n<CsOptions>\r\n</CsOptions>\r\n\r\n<CsInstruments>\r\n"
    "</CsInstruments>\r\n\r\n<CsScore>\r\n</CsScore>\r\n\r\n</CsoundSynthesizer>\r\n\r\n";

class CsdSnippets : public ::testing::Test {
  protected:
    // Each test starts from a freshly reset Module1, with a fixed window placement, loaded data
    // tables and no scripted message-box answers left over.
    void SetUp() override {
        ResetModule1();
        Module1().WindowPlacement = {0, 0, 12000, 9000, false};
        test::LoadDataTables();
        MsgBoxScript::Clear();
    }
    void TearDown() override {
        // A form exists only if the test opened one; its modify mark is cleared before Unload,
        // because tests leave edited text behind.
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            f->Unload(UnloadMode::Program);
        }
        // Pending events of the unloaded form run before the opcode table closes and Module1 is
        // reset again.
        test::Pump();
        CloseOpcodeTable();
        MsgBoxScript::Clear();
        ResetModule1();
    }
    static FormCSD& Open() {
        // An empty CsdFilePath makes the form start with an empty, unnamed document, which the
        // template test asserts.
        Module1().CsdFilePath.clear();
        return FormInstance<FormCSD>::Get();
    }
    // Puts the caret (or a selection) on line 1 of the main pane.
    static void Select(FormCSD& f, int startPos, int endPos) {
        f.LEDIT1->StartLine = f.LEDIT1->EndLine = 1;
        f.LEDIT1->StartPos = startPos;
        f.LEDIT1->EndPos = endPos;
        f.LEDIT1->SetSelection();
    }
};

TEST_F(CsdSnippets, TemplateIntoAnEmptyDocumentIsExactlyTheSkeleton) {
    FormCSD& f = Open();
    ASSERT_TRUE(f.LEDIT1->IsEmpty());
    QAction* item = f.Action("menuTemplateCSD");
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Compared as UTF-8 bytes so that every CR and LF is checked exactly.
    EXPECT_EQ(f.LEDIT1->Text().toUtf8(), kSkeleton);
    // The caret ends after the last line break.
    f.LEDIT1->GetSelection();
    // kSkeleton ends with a line break, so the caret sits at column 0 of the last, empty line,
    // whose number equals LineCount.
    EXPECT_EQ(f.LEDIT1->StartLine, f.LEDIT1->LineCount());
    EXPECT_EQ(f.LEDIT1->StartPos, 0);
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
}

TEST_F(CsdSnippets, EachHeaderItemInsertsItsFourLinesInPlaceOfTheSelection) {
    // sr, kr and nchnls for each item, in the order of kOrchestraHeaderItems; kr is sr divided by
    // the fixed ksmps of 10, for example 44100 / 10 = 4410.
    const char* values[9][3] = {
        {"22050", "2205", "1"}, {"22050", "2205", "2"}, {"22050", "2205", "4"},
        {"44100", "4410", "1"}, {"44100", "4410", "2"}, {"44100", "4410", "4"},
        {"48000", "4800", "1"}, {"48000", "4800", "2"}, {"48000", "4800", "4"},
    };
    FormCSD& f = Open();
    for (int i = 0; i < 9; ++i) {
        const OrchestraHeaderItem& item = kOrchestraHeaderItems[i];
        QAction* action = f.Action(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
        f.LEDIT1->SetText("before SELECTED after");
        // Positions 7 to 15 cover "SELECTED" ("before " is 7 characters, the word 8), so the
        // header replaces exactly that word.
        Select(f, 7, 15);
        action->trigger();
        const QString header = QStringLiteral(
                                   "\r\n\tsr     = %1\r\n\tkr     = %2\r\n\tksmps  = 10\r\n"
                                   "\tnchnls = %3\r\n")
                                   .arg(values[i][0], values[i][1], values[i][2]);
        EXPECT_EQ(f.LEDIT1->Text(), "before " + header + " after") << item.name;
    }
}

TEST_F(CsdSnippets, TagListInsertsOnlyAMissingTagAndClearsItsMark) {
    FormCSD& f = Open();
    f.Show();
    test::Pump(20);
    // List rows sit one below their index in CsdKeywords, hence the minus 1.
    const int score = int(Module1().CsdKeywords.indexOf("<CsScore>")) - 1;
    QListWidgetItem* item = f.List1->item(score);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(f.List1->isVisible());

    f.LEDIT1->SetText("<CsInstruments>\r\n");
    Select(f, 0, 0);
    // The click goes through the list's viewport so its own click handling inserts the tag and its
    // line break at the caret.
    QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {},
                      f.List1->visualItemRect(item).center());
    EXPECT_EQ(f.LEDIT1->Text(), "<CsScore>\r\n<CsInstruments>\r\n");
    EXPECT_FALSE(item->isSelected());

    // Present already, even in another place: nothing is inserted.
    Select(f, 0, 0);
    QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {},
                      f.List1->visualItemRect(item).center());
    EXPECT_EQ(f.LEDIT1->Text(), "<CsScore>\r\n<CsInstruments>\r\n");
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}

TEST_F(CsdSnippets, TagInSplitViewReachesTheSecondPaneAtOnce) {
    FormCSD& f = Open();
    f.Show();
    test::Pump(20);
    QAction* split = f.Action("buttonSplit");
    if (!split) GTEST_SKIP() << "no split button";
    QString text;
    for (int i = 1; i <= 200; ++i) text += QStringLiteral("line %1\r\n").arg(i);
    f.LEDIT1->SetText(text);
    split->setChecked(true);
    f.SplitView();
    ASSERT_FALSE(f.LEDIT2->isHidden());
    f.LEDIT2->SetText(text);
    f.LEDIT2->SetFirstVisibleLine(120);
    const int scrolled = f.LEDIT2->FirstVisibleLine();
    ASSERT_GT(scrolled, 1);

    f.List1->setCurrentRow(int(Module1().CsdKeywords.indexOf("<CsOptions>")) - 1);
    Select(f, 0, 0);
    f.InsertCsdKeyword();
    EXPECT_EQ(f.LEDIT1->Text(), "<CsOptions>\r\n" + text);
    EXPECT_EQ(f.LEDIT2->Text(), f.LEDIT1->Text());
    // The insertion copied into the second pane leaves its scroll position as it was.
    EXPECT_EQ(f.LEDIT2->FirstVisibleLine(), scrolled);
}

// Inserted text takes the document's own line ends: a document with LF line ends gets no CR
// from the template, a header or a tag, and Enter keeps typing LF.
TEST_F(CsdSnippets, InsertedTextTakesTheDocumentsLineEnds) {
    test::TempDir dir;
    struct Case {
        QByteArray file;
        QString eol;
    };
    // One file each with LF, CRLF and CR line ends.
    const Case cases[] = {{"; a score\nf1 0 1\n", "\n"},
                          {"; a score\r\nf1 0 1\r\n", "\r\n"},
                          {"; old\rf1 0 1\r", "\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = dir.file("lines.csd");
        ASSERT_TRUE(test::WriteFile(path, c.file));
        Module1().CsdFilePath = path;
        // With CsdFilePath set, the new form loads that file.
        FormCSD& f = FormInstance<FormCSD>::Get();
        f.Show();
        test::Pump(20);
        Select(f, 0, 0);
        f.Action("menuTemplateCSD")->trigger();
        // Item 4 is 44100, 4410, 2 in the values table above, hence "nchnls = 2" below.
        f.Action(kOrchestraHeaderItems[4].name)->trigger();
        f.List1->setCurrentRow(int(Module1().CsdKeywords.indexOf("<CsLicence>")) - 1);
        f.InsertCsdKeyword();
        f.LEDIT1->SetFocus();
        QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
        const QString text = f.LEDIT1->Text();
        // Converting to c.eol changes nothing only if every line end already is c.eol.
        EXPECT_EQ(WithLineEnds(text, c.eol), text);
        // After the tag come its own line end and the one from Enter, then the file's first line.
        EXPECT_TRUE(text.contains("nchnls = 2" + c.eol + "<CsLicence>" + c.eol + c.eol + "; "));
        EXPECT_TRUE(text.endsWith(c.eol + "f1 0 1" + c.eol));
        // The form is unloaded each round so the next Get loads the next file.
        f.LEDIT1->ClearModify(2);
        f.Unload(UnloadMode::Program);
        test::Pump();
    }

    // A document without a line end yet takes the template's, and Enter follows it.
    FormCSD& f = Open();
    f.LEDIT1->SetText("x");
    Select(f, 1, 1);
    f.Action("menuTemplateCSD")->trigger();
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
    // The template brings CRLF into a text without a line end, and Enter then adds CRLF too.
    EXPECT_EQ(f.LEDIT1->Text().toUtf8(), "x" + kSkeleton + "\r\n");
}

TEST_F(CsdSnippets, AnEmptyTagItemCountsAsFoundInAnyText) {
    FormCSD& f = Open();
    // An empty item appended as the last row.
    f.List1->addItem(QString());
    f.List1->setCurrentRow(f.List1->count() - 1);
    f.InsertCsdKeyword();
    // In an empty document the empty item is inserted, which leaves just its line break; in any
    // non-empty text it counts as present.
    EXPECT_EQ(f.LEDIT1->Text(), "\r\n");

    f.LEDIT1->SetText("text");
    f.List1->setCurrentRow(f.List1->count() - 1);
    f.InsertCsdKeyword();
    EXPECT_EQ(f.LEDIT1->Text(), "text");
    // The item's mark is cleared even when nothing was inserted.
    EXPECT_FALSE(f.List1->item(f.List1->count() - 1)->isSelected());
}

}  // namespace
