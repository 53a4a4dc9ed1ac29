// The analysis dialogs as a composer uses them: each member's fields and captions, the number
// guard with real keys, the refill (also before Alt+A starts a run), the help panel, its place
// and Esc, More Flags, Browse and its output names, the Analyze checks and refusals, the started
// argument list and its folder, Revert, and the output window that outlives the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cerrno>

#include "AnalysisTestSupport.h"
#include "KeyboardSupport.h"
#include "RunSupport.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/UtilityOutputWindow.h"
#include "app/Module1.h"
#include "platform/desktop/CommonDialog.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/windows/RichTextBox.h"

using namespace zs;

namespace {

// Gathers the fields' texts in order, so that a dialog's TextFlags can be compared with a Member's
// defaults list.
QStringList Texts(const std::vector<QLineEdit*>& fields) {
    QStringList texts;
    for (const QLineEdit* f : fields) texts << f->text();
    return texts;
}

class AnalysisDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every test starts with a fresh Module1 (so no Csound path is set) and with no scripted
        // dialog answers or recorded requests left over.
        ResetModule1();
        DialogScript::Clear();
    }
    void TearDown() override {
        // Every dialog kind that a test may open is unloaded and the output windows closed; the
        // pump then runs the queued deletions before Module1 is reset.
        test::UnloadIfLoaded<FormHetro>();
        test::UnloadIfLoaded<FormLPAnal>();
        test::UnloadIfLoaded<FormPVAnal>();
        test::UnloadIfLoaded<FormCVAnal>();
        test::UnloadIfLoaded<FormDNoise>();
        test::UnloadIfLoaded<FormPVLook>();
        test::CloseOutputWindows();
        test::Pump();
        ResetModule1();
    }

    // Chooses the input file through Browse, as the user does.
    static void Browse(AnalysisToolDialog& form, const QString& path) {
        // The queued answer serves the next file dialog that Browse opens; an empty path answers
        // like a cancel, which leaves the input and output names as they were.
        DialogScript::Answers({path});
        form.Command1->click();
    }

    test::TempDir dir;
};

// One analysis dialog kind: a trace name, how to open it, its caption, the default texts of its
// TextFlags in order, its number of help icons, and whether it has a More Flags box.
struct Member {
    const char* name;
    std::function<AnalysisToolDialog&()> open;
    const char* caption;
    QStringList defaults;
    int helpItems;
    bool moreFlags;
};

// The other tests pick members by index in this order: 0 hetro, 1 lpanal, 2 pvanal, 3 cvanal, 4
// dnoise, 5 pvlook.
const Member kMembers[] = {
    {"hetro",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormHetro>(); },
     "HETRO - Hetrodyne Soundfile Analysis",
     {"0.0", "0.0", "32767", "64", "0", "1", "10", "256", "10000"},
     9,
     true},
    {"lpanal",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormLPAnal>(); },
     "LPANAL - Linear Predictive Soundfile Analysis",
     {"0.0", "0.0", "34", "200", "", "1", "70", "200", "10000"},
     12,
     true},
    {"pvanal",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormPVAnal>(); },
     "PVANAL - Phase Vocoder Soundfile Analysis",
     {"0.0", "0.0", "1", "256", "4", "10000", "200", ""},
     9,
     true},
    {"cvanal",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormCVAnal>(); },
     "CVANAL - Impulse Response Soundfile Analysis",
     {"0.0", "0.0", "0", "10000"},
     4,
     false},
    {"dnoise",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormDNoise>(); },
     "DNOISE - Denoise Soundfile",
     {"1024", "-1", "0", "0", "0.0", "0", "0.0", "0", "30", "1", "5", "-40"},
     15,
     true},
    {"pvlook",
     []() -> AnalysisToolDialog& { return test::OpenDialog<FormPVLook>(); },
     "PVLOOK - Read PVANAL Files",
     {"1", "-1", "1", "-1"},
     5,
     false},
};

}  // namespace

TEST_F(AnalysisDialogs, EachMemberOpensWithItsFieldsOverTheSharedFrame) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        // Each member's own caption, defaults and help count are checked over the frame they
        // share: hidden help panel, empty input label, the same four button captions, and object
        // names with the array index in parentheses.
        AnalysisToolDialog& form = m.open();
        EXPECT_EQ(form.windowTitle(), m.caption);
        EXPECT_EQ(Texts(form.TextFlags), m.defaults);
        EXPECT_EQ(int(form.ImageHelp.size()), m.helpItems);
        EXPECT_EQ(form.CheckMoreFlags != nullptr, m.moreFlags);
        if (form.TextMoreFlags) {
            EXPECT_FALSE(form.TextMoreFlags->isEnabled());
        }
        EXPECT_FALSE(form.Frame1->isVisible());
        EXPECT_TRUE(form.LabelInput->text().isEmpty());
        EXPECT_EQ(form.Command1->text(), "&Browse");
        EXPECT_EQ(form.CommandAnalyze->text(), "&Analyze");
        EXPECT_EQ(form.CommandRevert->text(), "&Revert to Default");
        EXPECT_EQ(form.CommandExit->text(), "E&xit");
        EXPECT_TRUE(form.TextFlags[0]->alignment() == Qt::AlignCenter);
        EXPECT_EQ(form.findChild<QLineEdit*>("TextFlags(0)"), form.TextFlags[0]);
        EXPECT_EQ(form.findChild<QToolButton*>("ImageHelp(0)"), form.ImageHelp[0]);
        // The unload and the pump finish before the next member opens, so no two dialogs are open
        // at once.
        form.Unload();
        test::Pump();
    }
}

TEST_F(AnalysisDialogs, NumberGuardPutsBackTextAndCaretOfARefusedKey) {
    auto& form = test::OpenDialog<FormLPAnal>();
    // Field 2 of LPANAL starts as "34": End then "5" gives "345", and Left puts the caret at 2,
    // between the 4 and the 5.
    QLineEdit* poles = form.TextFlags[2];
    QTest::keyClick(poles, Qt::Key_End);
    QTest::keyClicks(poles, "5");
    QTest::keyClick(poles, Qt::Key_Left);
    ASSERT_EQ(poles->text(), "345");
    ASSERT_EQ(poles->cursorPosition(), 2);
    // A refused key must leave both the text and the caret as they were before it.
    for (const char* refused : {"a", " ", "x"}) {
        QTest::keyClicks(poles, refused);
        EXPECT_EQ(poles->text(), "345") << refused;
        EXPECT_EQ(poles->cursorPosition(), 2) << refused;
    }
    // One dot goes in at the caret ("34.5", caret 3) and a second dot is refused; LastFlagText and
    // LastFlagCaret keep the last accepted text and caret.
    QTest::keyClicks(poles, ".");
    EXPECT_EQ(poles->text(), "34.5");
    QTest::keyClicks(poles, ".");
    EXPECT_EQ(poles->text(), "34.5");
    EXPECT_EQ(poles->cursorPosition(), 3);
    EXPECT_EQ(form.LastFlagText, "34.5");
    EXPECT_EQ(form.LastFlagCaret, 3);

    // A lone minus, a lone dot and a fraction pass.
    for (const char* accepted : {"-", ".", "1/2"}) {
        // Ctrl+A selects the whole field, so the typed text replaces it.
        QTest::keyClick(poles, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(poles, accepted);
        EXPECT_EQ(poles->text(), accepted);
    }

    // A change no key made in a field (a mouse paste) puts back that field's own text, not
    // the text saved at the last key press in another field.
    form.TextFlags[5]->setText("x");
    EXPECT_EQ(form.TextFlags[5]->text(), "1");

    // The comment is free text.
    QTest::keyClicks(form.TextFlags[4], "first take");
    EXPECT_EQ(form.TextFlags[4]->text(), "first take");
}

TEST_F(AnalysisDialogs, EmptiedFieldGetsItsDefaultBackWhenTheFocusLeaves) {
    auto& pvanal = test::OpenDialog<FormPVAnal>();
    // The window must be active before a field in it can take the focus.
    QApplication::setActiveWindow(&pvanal);
    // Method index 1 sets field 4 to "200", and CheckText enables field 7, so both can be emptied
    // and refilled.
    pvanal.Combo1->setCurrentIndex(1);
    pvanal.Combo1_Click();
    pvanal.CheckText->setChecked(true);
    const struct {
        int field;
        QString after;
    } cases[] = {{4, "200"}, {0, "0.0"}, {3, "256"}, {7, ""}};
    for (const auto& c : cases) {
        QLineEdit* field = pvanal.TextFlags[c.field];
        field->setFocus();
        ASSERT_TRUE(test::WaitUntil([field] { return field->hasFocus(); })) << c.field;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "");
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), c.after) << c.field;
    }
}

TEST_F(AnalysisDialogs, AltAWithAnEmptiedFieldStartsWithItsDefault) {
    const QString record = dir.file("record.txt");
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), record);
    const struct {
        int member;
        const char* first;
    } cases[] = {{0, "[-b0.0]"}, {1, "[-b0.0]"},  {2, "[-b0.0]"},
                 {3, "[-b0.0]"}, {4, "[-N1024]"}, {5, "[-bb]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kMembers[c.member].name);
        // The record file is removed so that WaitForRecord reads only this member's run.
        QFile::remove(record);
        AnalysisToolDialog& form = kMembers[c.member].open();
        QApplication::setActiveWindow(&form);
        Browse(form, dir.file("voice.wav"));
        QLineEdit* field = form.TextFlags[0];
        field->setFocus();
        ASSERT_TRUE(test::WaitUntil([field] { return field->hasFocus(); }));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_EQ(field->text(), "");
        // The key presses Analyze without taking the focus from the emptied field.
        QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
        const QStringList lines = test::WaitForRecord(record);
        EXPECT_TRUE(lines.contains(c.first)) << lines.join(' ').toStdString();
        // The field shows its default again after the run too.
        EXPECT_EQ(field->text(), kMembers[c.member].defaults[0]);
        form.Unload();
        test::CloseOutputWindows();
    }
}

TEST_F(AnalysisDialogs, HelpPanelShowsTheItemAndEscClosesItBeforeTheDialog) {
    auto& form = test::OpenDialog<FormLPAnal>();
    // Help item 11 of LPANAL opens the panel; while it is open, Analyze, Revert and Exit are
    // disabled.
    QTest::mouseClick(form.ImageHelp[11], Qt::LeftButton);
    EXPECT_TRUE(form.Frame1->isVisible());
    EXPECT_EQ(form.Frame1->title(), "Write filter poles:");
    EXPECT_EQ(form.Text1->toPlainText(),
              "Request pole stabilisation.Makes LPANAL write a file with filter pole values "
              "rather than the original filter coefficient files NEW FLAG in Bath v3.44 See "
              "entry for LPC interpolation opcodes.");
    for (QPushButton* b : {form.CommandAnalyze, form.CommandRevert, form.CommandExit})
        EXPECT_FALSE(b->isEnabled());
    // The panel lies over the fields, level with the first help icon.
    EXPECT_EQ(form.Frame1->y(), form.ImageHelp[0]->mapTo(&form, QPoint(0, 0)).y());
    QLineEdit* lastField = form.TextFlags[8];
    EXPECT_TRUE(
        form.Frame1->geometry().contains(lastField->mapTo(&form, lastField->rect().center())));

    // An item without help leaves the title and gives no text.
    EXPECT_EQ(form.LpanalFlagHelp(12), "");
    EXPECT_EQ(form.Frame1->title(), "Write filter poles:");
    EXPECT_EQ(form.LpanalFlagDefault(9), "");

    // The first Esc only closes the panel and enables the buttons again; the second Esc unloads
    // the dialog.
    QTest::keyClick(form.TextFlags[0], Qt::Key_Escape);
    EXPECT_FALSE(form.Frame1->isVisible());
    EXPECT_TRUE(form.CommandAnalyze->isEnabled());
    ASSERT_TRUE(form.IsLoaded());
    QTest::keyClick(form.TextFlags[0], Qt::Key_Escape);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(AnalysisDialogs, HelpPanelFitsTheDialogAboveTheRowOfButtons) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        AnalysisToolDialog& form = m.open();
        QTest::mouseClick(form.ImageHelp[0], Qt::LeftButton);
        ASSERT_TRUE(form.Frame1->isVisible());
        // For every member the panel must lie wholly inside the dialog and touch none of the three
        // bottom buttons, whatever the member's number of fields.
        const QRect panel = form.Frame1->geometry();
        EXPECT_TRUE(form.rect().contains(panel)) << panel.bottom() << " " << form.height();
        for (QPushButton* b : {form.CommandAnalyze, form.CommandRevert, form.CommandExit}) {
            const QRect button(b->mapTo(&form, QPoint(0, 0)), b->size());
            EXPECT_FALSE(panel.intersects(button)) << b->objectName().toStdString();
        }
        // Its own Close button shows, and the text has room for a few lines.
        EXPECT_TRUE(form.Command5->isVisible());
        EXPECT_GE(form.Text1->height(), 3 * form.Text1->fontMetrics().lineSpacing());
        // The panel's own Close button hides it.
        QTest::mouseClick(form.Command5, Qt::LeftButton);
        EXPECT_FALSE(form.Frame1->isVisible());
        form.Unload();
        test::Pump();
    }
}

TEST_F(AnalysisDialogs, HelpTextsOfEachMember) {
    const struct {
        int member;
        int item;
        const char* title;
        QString text;
    } cases[] = {
        {0, 6, "Partials:", "Number of harmonic partials sought in the audio file."},
        {2, 4, "Window Overlap or Hopsize:", "Window overlap factor.\nThis controls"},
        {3, 3, "Sample Rate Override:",
         "Sampling rate of the audio input file.  This will override the srate of the soundfile "
         "header, which otherwise applies.   If neither is present, the default is 10000."},
        {4, 13, "Heartbeat:", "Print a heartbeat character at each soundfile write. "},
        {5, 0, "Begin Bin:", "Begin at anaysis bin N. Numbered from 1 [defaults to 1]"},
    };
    // Only the start of each text is compared, because most help texts run longer; LPANAL's is
    // covered by the test above.
    for (const auto& c : cases) {
        AnalysisToolDialog& form = kMembers[c.member].open();
        form.ImageHelp[c.item]->click();
        EXPECT_EQ(form.Frame1->title(), c.title);
        EXPECT_TRUE(form.Text1->toPlainText().startsWith(c.text)) << c.title;
        form.Command5->click();
        EXPECT_FALSE(form.Frame1->isVisible());
        form.Unload();
    }
}

TEST_F(AnalysisDialogs, MoreFlagsBoxFollowsItsCheckBoxAndKeepsItsText) {
    auto& form = test::OpenDialog<FormHetro>();
    // The box is enabled only while More Flags is checked; unchecking it keeps the typed "-X 1".
    QTest::mouseClick(form.CheckMoreFlags, Qt::LeftButton);
    EXPECT_TRUE(form.TextMoreFlags->isEnabled());
    QTest::keyClicks(form.TextMoreFlags, "-X 1");
    QTest::mouseClick(form.CheckMoreFlags, Qt::LeftButton);
    EXPECT_FALSE(form.TextMoreFlags->isEnabled());
    EXPECT_EQ(form.TextMoreFlags->text(), "-X 1");
}

TEST_F(AnalysisDialogs, BrowseProposesTheOutputNameAndACancelKeepsBoth) {
    const struct {
        int member;
        const char* output;
    } cases[] = {{0, "/snd/voice.het"},
                 {1, "/snd/voice.lp"},
                 {2, "/snd/voice.pv"},
                 {3, "/snd/voice.cv"},
                 {4, "/snd/voice.den"}};
    for (const auto& c : cases) {
        AnalysisToolDialog& form = kMembers[c.member].open();
        DialogScript::Clear();
        // Requests are cleared so that the only recorded request is this Browse's open dialog,
        // with its title, filter and flags.
        Browse(form, "/snd/voice.wav");
        EXPECT_EQ(form.LabelInput->text(), "/snd/voice.wav");
        // The proposed output is the input's folder and base name with the member's own extension.
        EXPECT_EQ(form.TextOutput->text(), c.output);
        ASSERT_EQ(DialogScript::Requests().size(), 1u);
        EXPECT_EQ(DialogScript::Requests()[0].kind, "open");
        EXPECT_EQ(DialogScript::Requests()[0].title, "Input File Name");
        EXPECT_EQ(DialogScript::Requests()[0].filter, "All Files |*.*");
        EXPECT_EQ(DialogScript::Requests()[0].flags, 4100);
        // An empty answer acts as a cancel: both the input and the proposed output stay unchanged.
        Browse(form, "");
        EXPECT_EQ(form.LabelInput->text(), "/snd/voice.wav");
        EXPECT_EQ(form.TextOutput->text(), c.output);
        form.Unload();
    }

    auto& pvanal = test::OpenDialog<FormPVAnal>();
    // With no input yet, switching the output type leaves the output empty.
    pvanal.OptionPVX->click();  // no input yet: nothing to rebuild
    EXPECT_EQ(pvanal.TextOutput->text(), "");
    Browse(pvanal, "/snd/sound.aiff");
    // With PVX chosen, the output and the text listing name in field 7 are both built from the
    // input "/snd/sound.aiff".
    EXPECT_EQ(pvanal.TextOutput->text(), "/snd/sound.apvx");
    EXPECT_EQ(pvanal.TextFlags[7]->text(), "/snd/sound.atxt");
    pvanal.TextOutput->setText("typed.pv");
    // Switching back to PV replaces the typed "typed.pv" with a name rebuilt from the input.
    pvanal.OptionPV->click();
    EXPECT_EQ(pvanal.TextOutput->text(), "/snd/sound.apv");

    auto& dnoise = test::OpenDialog<FormDNoise>();
    Browse(dnoise, "/snd/take.wav");
    DialogScript::Answers({"/snd/hiss.wav"});
    // Choosing the noise file does not change the output, which was built from the input
    // "take.wav".
    dnoise.Command2->click();
    EXPECT_EQ(dnoise.LabelNoise->text(), "/snd/hiss.wav");
    EXPECT_EQ(dnoise.TextOutput->text(), "/snd/take.den");

    auto& pvlook = test::OpenDialog<FormPVLook>();
    pvlook.RtfPVLook->SetText("old listing");
    DialogScript::Clear();
    // A new PVLOOK input clears the old listing, and its file dialog offers the pv and pvx types
    // first.
    Browse(pvlook, "/snd/voice.pvx");
    EXPECT_EQ(pvlook.LabelInput->text(), "/snd/voice.pvx");
    EXPECT_EQ(pvlook.RtfPVLook->Text(), "");
    EXPECT_EQ(DialogScript::Requests()[0].filter,
              "PVAnal files (*.pv;*.pvx)|*.pv;*.pvx|All Files (*.*)|*.*");
}

TEST_F(AnalysisDialogs, AnalyzeChecksCsoundInputAndOutputInTurn) {
    auto& form = test::OpenDialog<FormHetro>();
    // The four clicks meet the checks in their order: no Csound path, no input file, an empty
    // output, and an output that names the input.
    form.CommandAnalyze->click();
    Module1().CsoundExePath = "csound";
    form.CommandAnalyze->click();
    Browse(form, dir.file("voice.wav"));
    form.TextOutput->clear();
    form.CommandAnalyze->click();
    // The output would overwrite the recording: refused before anything starts.
    form.TextOutput->setText("voice.wav");
    form.CommandAnalyze->click();

    const auto& shown = MsgBoxScript::Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Cannot find CSound.exe!\r\nSelect File->Settings->Csound.exe!");
    EXPECT_EQ(shown[0].style, 48);
    EXPECT_EQ(shown[1].text, "No Input File!");
    EXPECT_EQ(shown[1].style, 64);
    EXPECT_EQ(shown[2].text, "No Output File!");
    EXPECT_EQ(shown[2].style, 64);
    EXPECT_EQ(shown[3].text,
              "Output File and Input File are the same file!\r\nChoose another Output File.");
    EXPECT_EQ(shown[3].style, 48);
    // None of the refusals opened an output window.
    EXPECT_TRUE(test::OutputWindows().empty());
    EXPECT_EQ(form.LastOutputWindow(), nullptr);
}

TEST_F(AnalysisDialogs, AnalyzeStartsCsoundWithOneArgumentPerFlagAndPathInTheInputsFolder) {
    QDir().mkpath(dir.file("my takes"));
    const QString record = dir.file("record.txt");
    // The recorder writes each argument it gets in brackets, one per line, and then its working
    // directory.
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), record);
    auto& form = test::OpenDialog<FormLPAnal>();
    // Spaces in the folder, the file name and the comment test that each value stays one argument.
    Browse(form, dir.file("my takes/voice one.wav"));
    form.TextOutput->setText("voice one.lp");
    QTest::keyClicks(form.TextFlags[4], "first take");
    form.CommandAnalyze->click();

    const QStringList lines = test::WaitForRecord(record);
    // The relative output "voice one.lp" is passed as a full path in the input's folder, and the
    // run starts in that folder.
    EXPECT_EQ(lines, QStringList({"[-+msg_color=0]", "[-U]", "[lpanal]", "[-b0.0]", "[-d0.0]",
                                  "[-p34]", "[-h200]", "[-c1]", "[-P70]", "[-Q200]", "[-v0]",
                                  "[-Cfirst take]", "[" + dir.file("my takes/voice one.wav") + "]",
                                  "[" + dir.file("my takes/voice one.lp") + "]",
                                  "cwd=" + dir.file("my takes")}));

    auto* output = qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(test::WaitUntil([output] { return output->Ended(); }));
    const QString shownText = output->TextOutput->toPlainText();
    // The output window shows the command line with both paths in quotes, the output as it was
    // typed, and the exit status at the end.
    EXPECT_TRUE(
        shownText.startsWith("-U lpanal -b0.0 -d0.0 -p34 -h200 -c1 -P70 -Q200 -v0 "
                             "-Cfirst take \"" +
                             dir.file("my takes/voice one.wav") + "\" \"voice one.lp\""))
        << shownText.toStdString();
    EXPECT_TRUE(shownText.endsWith("Exit status: 0\n")) << shownText.toStdString();
    EXPECT_EQ(output->windowTitle(), "lpanal - voice one.wav");
    // The dialog stays open with its fields as they were.
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(form.TextFlags[4]->text(), "first take");
    EXPECT_EQ(form.TextOutput->text(), "voice one.lp");
}

TEST_F(AnalysisDialogs, OutputWindowOutlivesTheDialogAndShowsAFailure) {
    const QString go = dir.file("go");
    // The script prints its third argument, waits until the file `go` exists, then prints an error
    // and exits with 3.
    Module1().CsoundExePath = test::WriteScript(
        dir.file("csound"), "echo analysing \"$3\"\n" + test::StandInWait("[ -e '" + go + "' ]") +
                                "\necho 'cannot write'\nexit 3");
    QPointer<Form> owner = new Form;
    owner->Load();
    owner->Show();
    auto& form = FormInstance<FormHetro>::Get();
    // The dialog is shown owned by a plain Form so that the test can check the output window's
    // parents.
    form.Show(false, owner);
    Browse(form, dir.file("voice.wav"));
    form.CommandAnalyze->click();
    QPointer<UtilityOutputWindow> output =
        qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
    ASSERT_TRUE(output);
    // At first the output window is the dialog's child.
    EXPECT_EQ(output->parentWidget(), &form);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return output->TextOutput->toPlainText().contains("analysing hetro"); }));

    // After Exit the running output window is handed on to the dialog's owner and keeps running
    // and showing.
    form.CommandExit->click();
    test::Pump();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->parentWidget(), owner.data());
    EXPECT_TRUE(output->isVisible());
    EXPECT_TRUE(output->Running());

    // Creating `go` ends the wait, so the script fails with status 3, which the window shows at
    // the end.
    test::WriteFile(go, "");
    ASSERT_TRUE(test::WaitUntil([&] { return output->Ended(); }));
    EXPECT_EQ(output->ExitStatus(), 3);
    EXPECT_TRUE(output->TextOutput->toPlainText().endsWith("cannot write\n\nExit status: 3\n"));

    // After the owner unloads, the output window survives without a parent, and Esc closes and
    // deletes it, which the QPointer shows by turning null.
    owner->Unload();
    test::Pump();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->parentWidget(), nullptr);
    QTest::keyClick(output->TextOutput, Qt::Key_Escape);
    test::Pump();
    EXPECT_FALSE(output);
}

// Without a window manager too: once the output window is closed, the dialog has the keyboard
// again and Esc closes it.
TEST_F(AnalysisDialogs, ClosingTheOutputWindowGivesTheKeyboardBackToTheDialog) {
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), dir.file("record.txt"));
    QPointer<Form> owner = new Form;
    owner->Load();
    owner->Show();
    bool dialogHadKeys = false;
    bool escClosed = false;
    // WhenVisible runs the steps once the modal dialog shows; the results go into flags that are
    // checked after the modal Show returns, and each failure path unloads the form so that Show
    // does return.
    test::WhenVisible<FormHetro>([&](FormHetro& form) {
        Browse(form, dir.file("voice.wav"));
        form.CommandAnalyze->click();
        QPointer<UtilityOutputWindow> output =
            qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
        if (!output || !test::WaitUntil([&] { return output->Ended(); })) {
            form.Unload();
            return;
        }
        // A click on Close gives the output window the keyboard first.
        output->activateWindow();
        test::WaitUntil([&] { return QApplication::activeWindow() == output; });
        QTest::mouseClick(output->CommandClose, Qt::LeftButton);
        dialogHadKeys = test::WaitUntil([&] { return QApplication::activeWindow() == &form; });
        test::PressKey(Qt::Key_Escape);
        escClosed = test::WaitUntil([] { return !FormInstance<FormHetro>::Exists(); });
        if (!escClosed) form.Unload();
    });
    // The modal Show runs the steps above inside its own event loop.
    FormInstance<FormHetro>::Get().Show(true, owner);
    EXPECT_TRUE(dialogHadKeys);
    EXPECT_TRUE(escClosed);
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == owner; }));
    owner->Unload();
}

// The output window takes the keyboard when Analyze opens it: Esc closes it and leaves the
// dialog behind it open, and the next Esc closes the dialog. On a real screen, where a window
// that appears gets the keyboard only when it asks for it.
TEST_F(AnalysisDialogs, TheOutputWindowTakesTheKeyboardWhenItOpens) {
    // Off the private screen, the test runs itself again on one and reports that run; if it
    // cannot, it is skipped.
    if (!test::OnPrivateScreen()) {
        const test::ScreenRun run = test::RunThisTestOnAPrivateScreen();
        if (!run.ran) GTEST_SKIP() << run.why.toStdString();
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), dir.file("record.txt"));
    QPointer<Form> owner = new Form;
    owner->Load();
    owner->Show();
    bool outputHadKeys = false;
    bool escClosedOutput = false;
    bool dialogStayed = false;
    bool secondEscClosedDialog = false;
    test::WhenVisible<FormPVAnal>([&](FormPVAnal& form) {
        Browse(form, dir.file("voice.wav"));
        // The dialog must be active before the click, so that the output window opened by Analyze
        // has to take the keyboard from it.
        test::WaitUntil([&] { return QApplication::activeWindow() == &form; });
        QTest::mouseClick(form.CommandAnalyze, Qt::LeftButton);
        QPointer<UtilityOutputWindow> output =
            qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
        if (!output) {
            form.Unload();
            return;
        }
        outputHadKeys = test::WaitUntil([&] { return QApplication::activeWindow() == output; });
        test::PressKey(Qt::Key_Escape);
        escClosedOutput = test::WaitUntil([&] { return !output || !output->isVisible(); });
        // The short pump gives time for an Esc that wrongly also closed the dialog to take effect.
        test::Pump(50);
        dialogStayed = FormInstance<FormPVAnal>::Exists() && form.isVisible();
        if (!dialogStayed) return;
        test::WaitUntil([&] { return QApplication::activeWindow() == &form; });
        test::PressKey(Qt::Key_Escape);
        // The second Esc must reach the dialog, which shows it got the keyboard back.
        secondEscClosedDialog = test::WaitUntil([] { return !FormInstance<FormPVAnal>::Exists(); });
        if (!secondEscClosedDialog) form.Unload();
    });
    FormInstance<FormPVAnal>::Get().Show(true, owner);
    EXPECT_TRUE(outputHadKeys);
    EXPECT_TRUE(escClosedOutput);
    EXPECT_TRUE(dialogStayed);
    EXPECT_TRUE(secondEscClosedDialog);
    owner->Unload();
}

TEST_F(AnalysisDialogs, OutputWindowSaysWhenTheProgramIsMissing) {
    // The path names no file, so the output window ends at once with a message naming the missing
    // program.
    Module1().CsoundExePath = dir.file("no-such-csound");
    auto& form = test::OpenDialog<FormCVAnal>();
    Browse(form, dir.file("hall.wav"));
    form.CommandAnalyze->click();
    auto* output = qobject_cast<UtilityOutputWindow*>(form.LastOutputWindow());
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->Ended());
    EXPECT_TRUE(output->TextOutput->toPlainText().endsWith(
        "Cannot find the program: " + dir.file("no-such-csound") + "\n"));
}

TEST_F(AnalysisDialogs, CvanalShowsTheStartedCommandLineAsItsCaptionUntilUnloaded) {
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), dir.file("record.txt"));
    auto& form = test::OpenDialog<FormCVAnal>();
    Browse(form, dir.file("hall.wav"));
    form.CommandAnalyze->click();
    // After Analyze the CVANAL caption is the started command line, with its paths in quotes.
    EXPECT_EQ(form.windowTitle(), "-U cvanal -b0.0 -d0.0 \"" + dir.file("hall.wav") + "\" \"" +
                                      dir.file("hall.cv") + "\"");
    test::WaitForRecord(dir.file("record.txt"));
    // The text "1" typed before Esc must not come back: the dialog that opens again has its own
    // caption and the default "0.0".
    form.TextFlags[0]->setText("1");
    QTest::keyClick(form.TextFlags[0], Qt::Key_Escape);
    test::Pump();
    auto& again = test::OpenDialog<FormCVAnal>();
    EXPECT_EQ(again.windowTitle(), "CVANAL - Impulse Response Soundfile Analysis");
    EXPECT_EQ(again.TextFlags[0]->text(), "0.0");
}

TEST_F(AnalysisDialogs, DnoiseStartsWithoutFileChecksButRefusesOverwritingTheNoise) {
    const QString record = dir.file("record.txt");
    Module1().CsoundExePath = test::WriteRecorder(dir.file("csound"), record);
    auto& form = test::OpenDialog<FormDNoise>();
    // No names at all: started with empty names, as the utility itself then complains.
    form.CommandAnalyze->click();
    QStringList lines = test::WaitForRecord(record);
    EXPECT_EQ(lines.mid(lines.size() - 4, 3), QStringList({"[-i]", "[-o]", "[]"}));

    Browse(form, dir.file("take.wav"));
    DialogScript::Answers({dir.file("hiss.wav")});
    form.Command2->click();
    // A relative output of "hiss.wav" names the noise file in the same folder, and that is refused
    // with one message.
    form.TextOutput->setText("hiss.wav");
    form.CommandAnalyze->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "Output File and Noise File are the same file!\r\nChoose another Output File.");
}

TEST_F(AnalysisDialogs, RevertPutsBackEachMembersDefaultsAndKeepsTheFiles) {
    {
        auto& f = test::OpenDialog<FormLPAnal>();
        Browse(f, "/snd/voice.wav");
        // Every field is changed and every option set away from its default, so that Revert has
        // something to put back.
        for (QLineEdit* field : f.TextFlags) field->setText("7");
        f.Combo1->setCurrentIndex(2);
        f.CheckGraphic->setChecked(true);
        f.CheckPoles->setChecked(true);
        f.CheckMoreFlags->setChecked(true);
        f.TextMoreFlags->setText("-x");
        f.CommandRevert->click();
        EXPECT_EQ(Texts(f.TextFlags), kMembers[1].defaults);
        EXPECT_EQ(f.Combo1->currentText(), "0");
        EXPECT_FALSE(f.CheckGraphic->isChecked() || f.CheckPoles->isChecked() ||
                     f.CheckMoreFlags->isChecked());
        EXPECT_FALSE(f.TextMoreFlags->isEnabled());
        EXPECT_EQ(f.TextMoreFlags->text(), "");
        // Revert keeps the input and the output file names.
        EXPECT_EQ(f.TextOutput->text(), "/snd/voice.lp");
        EXPECT_EQ(f.LabelInput->text(), "/snd/voice.wav");
    }
    {
        auto& f = test::OpenDialog<FormPVAnal>();
        f.OptionPVX->click();
        f.Combo1->setCurrentIndex(1);
        for (QCheckBox* box : {f.CheckLatch, f.CheckText, f.CheckGraphic, f.CheckVerbose})
            box->setChecked(true);
        f.TextFlags[4]->setText("64");
        f.TextFlags[7]->setText("list.txt");
        f.CommandRevert->click();
        // Field 4 gets "200" rather than the member's default "4", because Revert keeps method 1;
        // it also keeps the PVX output type, and fields 6 and 7 end up disabled.
        EXPECT_EQ(Texts(f.TextFlags),
                  QStringList({"0.0", "0.0", "1", "256", "200", "10000", "200", ""}));
        EXPECT_EQ(f.Combo1->currentIndex(), 1);
        EXPECT_TRUE(f.OptionPVX->isChecked());
        EXPECT_FALSE(f.TextFlags[6]->isEnabled());
        EXPECT_FALSE(f.TextFlags[7]->isEnabled());
    }
    {
        auto& f = test::OpenDialog<FormDNoise>();
        f.Combo1->setCurrentIndex(1);
        f.OptionIRCAM->setChecked(true);
        f.CheckHeartbeat->setChecked(true);
        f.TextHeartbeat->setText("5");
        f.CheckMoreFlags->setChecked(true);
        f.TextMoreFlags->setText("-x");
        f.TextSoundfileFlags->setText("-h");
        f.TextFlags[11]->setText("-10");
        f.CommandRevert->click();
        EXPECT_EQ(Texts(f.TextFlags), kMembers[4].defaults);
        EXPECT_EQ(f.Combo1->currentIndex(), 0);
        EXPECT_TRUE(f.OptionWav->isChecked());
        EXPECT_FALSE(f.TextHeartbeat->isEnabled());
        // Revert disables the heartbeat box but puts "1" in it and clears the soundfile flags.
        EXPECT_EQ(f.TextHeartbeat->text(), "1");
        EXPECT_EQ(f.TextSoundfileFlags->text(), "");
        // Revert leaves More Flags checked, its box enabled but empty.
        EXPECT_TRUE(f.CheckMoreFlags->isChecked());
        EXPECT_TRUE(f.TextMoreFlags->isEnabled());
        EXPECT_EQ(f.TextMoreFlags->text(), "");
    }
    {
        auto& f = test::OpenDialog<FormPVLook>();
        f.CheckInt->setChecked(true);
        f.TextFlags[1]->setText("3");
        f.RtfPVLook->SetText("listing");
        f.CommandRevert->click();
        EXPECT_EQ(Texts(f.TextFlags), kMembers[5].defaults);
        EXPECT_FALSE(f.CheckInt->isChecked());
        // Revert leaves PVLOOK's listing alone.
        EXPECT_EQ(f.RtfPVLook->Text(), "listing");
    }
}

TEST_F(AnalysisDialogs, MethodListsSetTheirFieldAndCheckBoxesEnableTheirs) {
    auto& pvanal = test::OpenDialog<FormPVAnal>();
    // Method 1 sets field 4 to "200", and method 0 then overwrites the typed "64" with "4".
    pvanal.Combo1->setCurrentIndex(1);
    pvanal.Combo1_Click();
    EXPECT_EQ(pvanal.TextFlags[4]->text(), "200");
    pvanal.TextFlags[4]->setText("64");
    pvanal.Combo1->setCurrentIndex(0);
    pvanal.Combo1_Click();
    EXPECT_EQ(pvanal.TextFlags[4]->text(), "4");
    // Latch enables field 6 and Text enables field 7.
    QTest::mouseClick(pvanal.CheckLatch, Qt::LeftButton);
    EXPECT_TRUE(pvanal.TextFlags[6]->isEnabled());
    QTest::mouseClick(pvanal.CheckText, Qt::LeftButton);
    EXPECT_TRUE(pvanal.TextFlags[7]->isEnabled());

    auto& dnoise = test::OpenDialog<FormDNoise>();
    dnoise.Combo1->setCurrentIndex(1);
    dnoise.Combo1_Click();
    // DNOISE method 1 puts "0" in field 1, and DnoiseFlagDefault(1) follows the method, so a
    // refill gives "0" as well.
    EXPECT_EQ(dnoise.TextFlags[1]->text(), "0");
    EXPECT_EQ(dnoise.DnoiseFlagDefault(1), "0");
    QTest::mouseClick(dnoise.CheckHeartbeat, Qt::LeftButton);
    EXPECT_TRUE(dnoise.TextHeartbeat->isEnabled());
}

TEST_F(AnalysisDialogs, PvlookRefusalsAndSavingTheListingAsPlainText) {
    auto& form = test::OpenDialog<FormPVLook>();
    // PVLOOK makes the same first two checks as the other members: no Csound path, then no input
    // file.
    form.CommandAnalyze->click();
    Module1().CsoundExePath = "csound";
    form.CommandAnalyze->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "No Input File!");

    // An empty box opens no dialog.
    form.Command2->click();
    EXPECT_TRUE(DialogScript::Requests().empty());

    form.RtfPVLook->SetText("; Number of Bins Shown: 2\nBin 1 Freqs.");
    DialogScript::Answers({dir.file("listing.txt")});
    // Saving opens a save dialog and writes the listing with "\r\n" line ends in place of "\n".
    form.Command2->click();
    ASSERT_EQ(DialogScript::Requests().size(), 1u);
    EXPECT_EQ(DialogScript::Requests()[0].kind, "save");
    EXPECT_EQ(DialogScript::Requests()[0].title, "Save File As ...");
    EXPECT_EQ(DialogScript::Requests()[0].filter, "Text files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(test::ReadFile(dir.file("listing.txt")), "; Number of Bins Shown: 2\r\nBin 1 Freqs.");

    // A listing that cannot be written says where and why.
    MsgBoxScript::Clear();
    DialogScript::Answers({dir.file("no such folder/listing.txt")});
    // The failure message gives the path and the system's reason for the missing folder.
    form.Command2->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Cannot save the file!\r\n" +
                                                 dir.file("no such folder/listing.txt") + "\r\n" +
                                                 qt_error_string(ENOENT));
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
}

TEST_F(AnalysisDialogs, PvlookSaveThatFailsLeavesTheNextDialogWhereItStarted) {
    auto& form = test::OpenDialog<FormPVLook>();
    form.RtfPVLook->SetText("; Number of Bins Shown: 2");
    DialogScript::Answers({"/proc/nosuchdir/listing.txt", QString()});
    form.Command2->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    // The second save dialog must open in the same folder as the first, even though the first save
    // failed.
    form.Command2->click();
    ASSERT_EQ(DialogScript::Requests().size(), 2u);
    EXPECT_EQ(DialogScript::Requests()[1].initDir.toStdString(),
              DialogScript::Requests()[0].initDir.toStdString());
}

TEST_F(AnalysisDialogs, PvlookLongListingThatCannotBeSavedSaysWhy) {
    auto& form = test::OpenDialog<FormPVLook>();
    // A save that fails for another reason comes first: its reason is not this one's.
    form.RtfPVLook->SetText("; Number of Bins Shown: 2");
    // Saving over a directory fails with its own reason, which must not carry over into the next
    // failure.
    DialogScript::Answers({dir.path()});
    form.Command2->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text.toStdString(),
              ("Cannot save the file!\r\n" + dir.path() + "\r\n" + qt_error_string(EISDIR))
                  .toStdString());

    // A listing of megabytes, kept aside whole.
    Module1().RootFolder = paths::RootFolder();
    Module1().CsoundExePath = test::WriteScript(
        dir.file("csound"), "yes 'Bin 1 Freqs. 0.000 0.000 0.000 0.000' | head -n 100000");
    Browse(form, dir.file("voice.pv"));
    form.CommandAnalyze->click();
    ASSERT_TRUE(QFile::exists(Module1().RootFolder + kPvlookWholeListingName));
    MsgBoxScript::Clear();
    const QString target = dir.file("no such folder/listing.txt");
    DialogScript::Answers({target});
    // A failed save of that long listing still reports its own reason, for the missing folder.
    form.Command2->click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(
        MsgBoxScript::Shown()[0].text.toStdString(),
        ("Cannot save the file!\r\n" + target + "\r\n" + qt_error_string(ENOENT)).toStdString());
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
}

TEST_F(AnalysisDialogs, PvlookListingThatRunsTooLongIsStoppedAndCutShort) {
    const QString pidFile = dir.file("pid");
    Module1().CsoundExePath = test::WriteScript(
        dir.file("csound"),
        "echo $$ > '" + pidFile + "'\necho '; partial listing'\n" + test::StandInWait());
    // A 3-second limit for this run only, with the usual limit put back right after; Analyze
    // blocks until the listing ends or is stopped.
    FormPVLook::SetListingTimeout(3000);
    auto& form = test::OpenDialog<FormPVLook>();
    Browse(form, dir.file("voice.pv"));
    form.CommandAnalyze->click();
    FormPVLook::SetListingTimeout(FormPVLook::kListingTimeoutMs);

    ASSERT_EQ(MsgBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text,
              "The listing took too long and was stopped: it is incomplete.");
    // What was read before the stop is shown, no listing file is left, and Analyze and the cursor
    // are back as before.
    EXPECT_EQ(form.RtfPVLook->Text(), "; partial listing\n");
    EXPECT_FALSE(QFile::exists(paths::UserDataFile(kPvlookListingName)));
    EXPECT_TRUE(form.CommandAnalyze->isEnabled());
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    const QString pid = QString::fromUtf8(test::ReadFile(pidFile)).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // The process is gone or is a zombie, which shows it was stopped.
    EXPECT_TRUE(test::WaitUntil([&] {
        return !QFile::exists("/proc/" + pid + "/cmdline") ||
               test::ReadFile("/proc/" + pid + "/stat").contains(") Z");
    }));
}

TEST_F(AnalysisDialogs, ClosingThePvlookViewerWhileItReadsEndsTheListing) {
    const QString pidFile = dir.file("pid");
    Module1().CsoundExePath = test::WriteScript(
        dir.file("csound"), "echo $$ > '" + pidFile + "'\n" + test::StandInWait());
    auto& form = test::OpenDialog<FormPVLook>();
    Browse(form, dir.file("voice.pv"));
    // The timer fires inside Analyze's wait: once the script has written its pid, Esc unloads the
    // viewer while it is still reading.
    QTimer::singleShot(0, test::TestScope(), [&] {
        test::WaitUntil([&] { return QFile::exists(pidFile); });
        QTest::keyClick(form.TextFlags[0], Qt::Key_Escape);
    });
    form.CommandAnalyze->click();
    // Analyze returns with the viewer gone, no listing file left, the process ended and no message
    // shown.
    EXPECT_EQ(FormInstance<FormPVLook>::Peek(), nullptr);
    EXPECT_FALSE(QFile::exists(paths::UserDataFile(kPvlookListingName)));
    const QString pid = QString::fromUtf8(test::ReadFile(pidFile)).trimmed();
    EXPECT_TRUE(test::WaitUntil([&] {
        return !QFile::exists("/proc/" + pid + "/cmdline") ||
               test::ReadFile("/proc/" + pid + "/stat").contains(") Z");
    }));
    EXPECT_TRUE(MsgBoxScript::Shown().empty());
}
