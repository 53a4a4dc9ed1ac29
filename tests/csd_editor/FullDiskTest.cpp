// The unified-file editor window on a full disk: a save that does not fit is reported, keeps
// the modified mark and leaves the old files whole, with nothing else left behind.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>

#include "TestSupport.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/editor/LeditControl.h"

using namespace zs;

namespace {

const QByteArray kCsd =
    "<CsoundSynthesizer>\n<CsInstruments>\ninstr 1\nout oscil(0.1, 440)\nendin\n"
    "</CsInstruments>\n<CsScore>\ni 1 0 1\n</CsScore>\n</CsoundSynthesizer>\n";

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    void TearDown() override {
        if (FormCSD* f = FormInstance<FormCSD>::Peek()) {
            f->LEDIT1->ClearModify(2);
            Module1().CsdBookmarksChanged = false;
            f->Unload(UnloadMode::Program);
        }
        test::Pump();
        MsgBoxScript::Clear();
        DialogScript::Clear();
    }
    // Waits for the section timer to show the modified mark (or its absence).
    static bool CaptionMarked(FormCSD& f, bool marked) {
        for (int i = 0; i < 200 && f.windowTitle().endsWith('*') != marked; ++i) test::Pump(10);
        return f.windowTitle().endsWith('*') == marked;
    }
};

}  // namespace

TEST_F(FullDisk, CtrlSOnAFullDiskIsReportedAndKeepsTheMarkAndTheOldFile) {
    test::SmallFileSystem disk(256);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.file("x.csd");
    ASSERT_TRUE(test::WriteFile(path, kCsd));
    Module1().CsdFilePath = path;
    FormCSD& f = FormInstance<FormCSD>::Get();
    f.Show();
    // Menu shortcuts reach the active window only.
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(QApplication::activeWindow(), &f);
    ASSERT_EQ(f.LEDIT1->Text().toUtf8(), kCsd);

    // A bookmark on line 3 and a new line typed above it, then Ctrl+S with no room left.
    f.LEDIT1->StartLine = f.LEDIT1->EndLine = 3;
    f.LEDIT1->StartPos = f.LEDIT1->EndPos = 0;
    f.LEDIT1->SetSelection();
    f.menuPopupBookmark_Click();
    f.LEDIT1->StartLine = f.LEDIT1->EndLine = 1;
    f.LEDIT1->SetSelection();
    f.LEDIT1->SetFocus();
    QTest::keyClicks(f.LEDIT1->Engine(), "; a note");
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_Return);
    ASSERT_TRUE(CaptionMarked(f, true));
    ASSERT_TRUE(disk.Fill(0));
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);

    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    // The third line says why, so the user knows what to mend.
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Cannot save the file!\r\n" + path + "\r\n" + qt_error_string(ENOSPC));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_TRUE(f.LEDIT1->IsModified(2));
    test::Pump(300);  // several ticks of the section timer: the mark stays
    EXPECT_TRUE(f.windowTitle().endsWith('*'));
    EXPECT_EQ(test::ReadFile(path), kCsd);
    EXPECT_EQ(test::FolderEntries(disk.path()), ".filler,x.csd");

    // The export of the pair is refused the same way, and writes neither file.
    MsgBoxScript::Clear();
    DialogScript::Answers({disk.file("x.orc")});
    f.menuFileConvertToORCSCO_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_TRUE(MsgBoxScript::Shown()[0].text.startsWith("Cannot write the file!"));
    EXPECT_EQ(test::FolderEntries(disk.path()), ".filler,x.csd");

    // With room again, the same keys save the text and its bookmark.
    QFile::remove(disk.file(".filler"));
    MsgBoxScript::Clear();
    f.LEDIT1->SetFocus();
    QTest::keyClick(f.LEDIT1->Engine(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
    EXPECT_EQ(test::ReadFile(path), "; a note\n" + kCsd);
    EXPECT_TRUE(CaptionMarked(f, false));
    EXPECT_EQ(test::FolderEntries(disk.path()), "x.bkm,x.csd");
}
