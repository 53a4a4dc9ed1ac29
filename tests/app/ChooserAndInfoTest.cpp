// The new-document chooser's answers, and the about and shortcut-help windows.
#include <gtest/gtest.h>

#include <QCursor>
#include <QScreen>
#include <QTest>

#include "TestSupport.h"
#include "app/FormAbout.h"
#include "app/FormHelp.h"
#include "app/FormNew.h"
#include "app/Module1.h"
#include "app/OpcodeTable.h"
#include "app/PictureButtonForm.h"

using namespace zs;
using artwork::Look;

namespace {
// Each test starts and ends with ResetModule1, so values such as NewDocumentKind and
// OpcodeHelpVersion never carry from one test into the next.
class ChooserAndInfo : public ::testing::Test {
  protected:
    void SetUp() override { ResetModule1(); }
    void TearDown() override {
        // A test may already have closed some of these forms, so each Peek result is checked
        // before Unload; Pump then lets the unloads run before the cursor and the shared state are
        // reset.
        for (Form* f : std::initializer_list<Form*>{FormInstance<FormNew>::Peek(),
                                                    FormInstance<FormAbout>::Peek(),
                                                    FormInstance<FormHelp>::Peek()})
            if (f) f->Unload();
        test::Pump();
        // Parking the cursor at the screen corner keeps a hover look from one test from reaching
        // the next window shown under it.
        QCursor::setPos(0, 0);
        ResetModule1();
    }
    // The chooser shown beside the test (the New commands show it modally).
    FormNew& Show() {
        // The marker value lets a test see that loading the chooser clears the answer, since after
        // Show it must read "".
        Module1().NewDocumentKind = "stale";
        FormNew& f = FormInstance<FormNew>::Get();
        f.Show();
        // Key clicks and mouse moves only reach the chooser once it is exposed on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        return f;
    }
};
}  // namespace

// C and O answer with or without Alt, Esc closes with an empty answer under any of three
// modifiers, and Shift+C or Ctrl+O leave the chooser open.
TEST_F(ChooserAndInfo, KeysAnswerOrCloseWithoutAnAnswer) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* answer;  // nullptr: the chooser stays open
    } cases[] = {
        {Qt::Key_C, Qt::NoModifier, "NEWCSD"},     {Qt::Key_C, Qt::AltModifier, "NEWCSD"},
        {Qt::Key_O, Qt::NoModifier, "NEWORCSCO"},  {Qt::Key_O, Qt::AltModifier, "NEWORCSCO"},
        {Qt::Key_Escape, Qt::NoModifier, ""},      {Qt::Key_Escape, Qt::ShiftModifier, ""},
        {Qt::Key_Escape, Qt::ControlModifier, ""}, {Qt::Key_C, Qt::ShiftModifier, nullptr},
        {Qt::Key_O, Qt::ControlModifier, nullptr},
    };
    for (const auto& c : cases) {
        // The trace names the key, e.g. "Alt+C", so a failure shows which case went wrong.
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        FormNew& f = Show();
        // Loading cleared the previous answer.
        EXPECT_EQ(Module1().NewDocumentKind, "");
        QTest::keyClick(&f, c.key, c.modifiers);
        test::Pump();
        // An empty answer and no answer differ only in this check: "" means the chooser closed,
        // nullptr means it is still loaded.
        EXPECT_EQ(FormInstance<FormNew>::Exists(), c.answer == nullptr);
        EXPECT_EQ(Module1().NewDocumentKind, c.answer ? c.answer : "");
        // A chooser left open is unloaded so the next Show makes a fresh one, which clears the
        // answer again.
        if (FormNew* left = FormInstance<FormNew>::Peek()) left->Unload();
        test::Pump();
    }
}

TEST_F(ChooserAndInfo, PicturesAnswerLikeTheStartWindowsButtons) {
    FormNew& f = Show();
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.size(), QSize(489, 181));
    // The window centre may sit up to 2 pixels from the screen's centre, measured as a Manhattan
    // distance.
    EXPECT_LE(
        (f.frameGeometry().center() - f.screen()->availableGeometry().center()).manhattanLength(),
        2);

    // Only the picture under the cursor takes the hover look; the other stays normal.
    QCursor::setPos(f.picORCSCO->mapToGlobal(QPoint(40, 30)));
    test::Pump();
    EXPECT_EQ(f.picORCSCO->Look(), Look::Hover);
    EXPECT_EQ(f.picCSD->Look(), Look::Normal);
    QCursor::setPos(f.mapToGlobal(QPoint(-50, 20)));
    // WaitUntil polls rather than pumping once, because the leave has to come through before the
    // look returns to normal.
    EXPECT_TRUE(test::WaitUntil([&] { return f.picORCSCO->Look() == Look::Normal; }));

    // Pressed on the project button and released away from it: still the project.
    QTest::mousePress(f.picORCSCO, Qt::LeftButton);
    EXPECT_EQ(f.picORCSCO->Look(), Look::Pressed);
    // A point of the form near its lower edge, put in the picture's own coordinates so the release
    // lands off the picture.
    const QPoint away = f.picORCSCO->mapFrom(&f, QPoint(10, 170));
    QTest::mouseMove(f.picORCSCO, away);
    QTest::mouseRelease(f.picORCSCO, Qt::LeftButton, {}, away);
    test::Pump();
    EXPECT_EQ(Module1().NewDocumentKind, "NEWORCSCO");
    EXPECT_FALSE(FormInstance<FormNew>::Exists());

    // The close picture and the system's close command leave no answer.
    FormNew& g = Show();
    QTest::mouseClick(g.picChiudi, Qt::LeftButton);
    test::Pump();
    EXPECT_EQ(Module1().NewDocumentKind, "");
    EXPECT_FALSE(FormInstance<FormNew>::Exists());
    FormNew& h = Show();
    // close() takes the path of the window's close command rather than either picture.
    h.close();
    test::Pump();
    EXPECT_EQ(Module1().NewDocumentKind, "");
    EXPECT_FALSE(FormInstance<FormNew>::Exists());
}

TEST_F(ChooserAndInfo, AboutShowsTheOpcodeTableVersionAndClosesOnEscEnterOrItsButton) {
    test::TempDir dir;
    // The version is the syntax field of the table's last record, blanks and all.
    QByteArray record(430, ' ');
    // The first record only needs a name; the version comes from the last one.
    record.replace(0, 5, "oscil");
    QByteArray last(430, ' ');
    const QByteArray name = "Csound 6.99 (1624 opcodes, with the Csound manual)";
    // The name fills 50 bytes from offset 200, so the field from 200 to the record's end is 430 −
    // 200 = 230 characters: the name and 180 trailing blanks.
    last.replace(200, name.size(), name);
    test::WriteFile(dir.file("opcode.txt"), record + last);
    ReadOpcodeTable(dir.file("opcode.txt"));
    // The version read stays in Module1 after the table is closed.
    CloseOpcodeTable();
    const QString version = Module1().OpcodeHelpVersion;
    ASSERT_EQ(version.size(), 230);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                {Qt::Key_Escape, Qt::ShiftModifier},
                {Qt::Key_Escape, Qt::ControlModifier},
                {Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Space, Qt::NoModifier}};  // presses the focused button
    for (const auto& k : keys) {
        FormAbout& about = FormInstance<FormAbout>::Get();
        about.Show();
        // The window must be active so the key below goes to its focused widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        EXPECT_EQ(about.size(), QSize(449, 350));
        EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(about.Label2->text(), "Version 2.3.0");
        EXPECT_EQ(about.lbl_Aggiornamento->text(), "Opcode On-Line Help Version " + version);
        // The whole text shows, above the button.
        const QLabel* label = about.lbl_Aggiornamento;
        EXPECT_TRUE(label->wordWrap() || label->sizeHint().width() <= label->width());
        // The text is trimmed first so the 180 trailing blanks of the version do not count toward
        // the height needed.
        EXPECT_LE(label->fontMetrics()
                      .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap,
                                    label->text().trimmed())
                      .height(),
                  label->height());
        EXPECT_LE(label->geometry().bottom(), about.Command1->geometry().top());
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        test::Pump();
        EXPECT_FALSE(FormInstance<FormAbout>::Exists()) << k.key;
    }

    // Without a table nothing visible follows the label's words.
    ResetModule1();
    FormAbout& about = FormInstance<FormAbout>::Get();
    EXPECT_EQ(about.lbl_Aggiornamento->text(), "Opcode On-Line Help Version ");
    QTest::mouseClick(about.Command1, Qt::LeftButton);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormAbout>::Exists());
}

TEST_F(ChooserAndInfo, ShortcutHelpListsTheKeysAndClosesOnEscOrItsButton) {
    FormHelp& help = FormInstance<FormHelp>::Get();
    help.Show();
    EXPECT_EQ(help.windowTitle(), "Zolvane Help");
    EXPECT_TRUE(help.windowFlags() & Qt::Tool);
    EXPECT_EQ(help.size(), QSize(410, 432));
    EXPECT_EQ(help.palette().color(QPalette::Window), QColor(193, 210, 221));
    const QString text = help.RichTextBox1->toPlainText();
    for (const char* words :
         {"ZolvaneStudio Help", "Shortcuts", "Start Csound Console Compiler",
          "Csd view:", "Orc/Sco view:", "Move caret to Score",
          "Show/Hide Instrument search (only in Orc/Sco view)", "Ctrl+Alt+Z", "Find & Replace",
          "deletes one line", "MOUSE", "Left click on Opcode to view parameters",
          "Right click to view popup menu (here you can launch Csound Opcode Help)"})
        EXPECT_TRUE(text.contains(words)) << words;
    // Key names bold and blue, headings dark blue, notes marked in red.
    const QString html = help.RichTextBox1->toHtml();
    // The exact style fragments tie each colour to the words it paints; on failure the whole HTML
    // is printed.
    EXPECT_TRUE(html.contains("color:#0000ff;\">CTRL + B")) << html.toStdString();
    EXPECT_TRUE(html.contains("color:#000080;\">Shortcuts"));
    EXPECT_TRUE(html.contains("color:#ff0000;\">NB:"));
    EXPECT_TRUE(help.RichTextBox1->isReadOnly());

    // Esc with Shift typed into the read-only text box still closes the window.
    QTest::keyClick(help.RichTextBox1, Qt::Key_Escape, Qt::ShiftModifier);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormHelp>::Exists());
    FormHelp& again = FormInstance<FormHelp>::Get();
    again.Show();
    QTest::mouseClick(again.Command1, Qt::LeftButton);
    test::Pump();
    EXPECT_FALSE(FormInstance<FormHelp>::Exists());
}
