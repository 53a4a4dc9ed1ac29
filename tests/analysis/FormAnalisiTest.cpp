// The analysis launcher: its two disabled buttons (mouse and access keys), the help paragraphs,
// Esc over the help panel, and a tool dialog shown modally above it and back.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AnalysisTestSupport.h"
#include "analysis/FormAnalisi.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/FormSNDInfo.h"
#include "app/Module1.h"

using namespace zs;

namespace {
// A button pressed by its access key clicks a moment later.
bool WaitFor(const std::function<bool()>& condition) {
    // The condition is checked once more after the loop, so a condition that becomes true just as
    // the 30-second deadline passes still counts as met.
    QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired()) test::Pump(10);
    return condition();
}
}  // namespace

class Launcher : public ::testing::Test {
  protected:
    // Every test starts from the state ResetModule1 leaves, so nothing set by one test carries
    // into the next.
    void SetUp() override { ResetModule1(); }
    void TearDown() override {
        // Unloading only if still loaded lets tests that close the launcher themselves, such as
        // the Esc test, share this teardown; the pump afterwards lets events queued by the close
        // run.
        test::UnloadIfLoaded<FormAnalisi>();
        test::Pump();
    }
};

TEST_F(Launcher, DnoiseAndPvlookCannotBePressedButTheirHelpWorks) {
    auto& form = test::OpenDialog<FormAnalisi>();
    // The launcher is made the active window before the Alt key presses, because access keys are
    // matched in the active window.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.windowTitle(), "CSound Analysis");
    EXPECT_FALSE(form.CommandDNOISE->isEnabled());
    EXPECT_FALSE(form.CommandPVLOOK->isEnabled());
    // Neither the mouse click nor Alt+D on the disabled DNOISE button may open a dialog; this is
    // checked once the lpanal round below is over.
    QTest::mouseClick(form.CommandDNOISE, Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    // Alt+L belongs to "&LPANAL" too: it opens the lpanal dialog, never the viewer.
    bool lpanal = false;
    // The handler is registered before Alt+L so it runs when the lpanal dialog appears, and
    // CommandExit closes that dialog again.
    test::WhenVisible<FormLPAnal>([&](FormLPAnal& dialog) {
        lpanal = true;
        EXPECT_FALSE(FormInstance<FormDNoise>::Exists());
        EXPECT_FALSE(FormInstance<FormPVLook>::Exists());
        dialog.CommandExit->click();
    });
    QTest::keyClick(&form, Qt::Key_L, Qt::AltModifier);
    // ASSERT ends the test if the lpanal dialog never shows up before WaitFor's deadline.
    ASSERT_TRUE(WaitFor([&] { return lpanal; }));
    EXPECT_FALSE(FormInstance<FormDNoise>::Exists());
    EXPECT_FALSE(FormInstance<FormPVLook>::Exists());
    // The launcher is made active again after the lpanal dialog has closed, ready for the clicks
    // that follow.
    QApplication::setActiveWindow(&form);

    // Each case pairs an index into ImageHelp with the start of the help text it must show, and
    // the indexes are tried out of order: 5, 3, 0, 6.
    const struct {
        int item;
        const char* begins;
    } cases[] = {{5, "DNoise reduces noise"},
                 {3,
                  "PVLook is a program which reads a Csound PVANAL pvoc.n file and outputs "
                  "frequency and magnitude trajectories for each of the analysis bins."},
                 {0, "Hetro takes an input soundfile, decomposes it into component sinusoids"},
                 {6, "Sndinfo will attempt to find each named file"}};
    for (const auto& c : cases) {
        QTest::mouseClick(form.ImageHelp[c.item], Qt::LeftButton);
        EXPECT_TRUE(form.Frame1->isVisible());
        EXPECT_TRUE(form.LabelHelp->text().startsWith(c.begins)) << c.item;
        // The panel covers every button and icon.
        EXPECT_TRUE(form.Frame1->geometry().contains(form.CommandHETRO->geometry()));
        EXPECT_TRUE(form.Frame1->geometry().contains(form.ImageHelp[6]->geometry()));
        // Command1 hides the panel, so each case begins with Frame1 hidden.
        form.Command1->click();
        EXPECT_FALSE(form.Frame1->isVisible());
    }
}

TEST_F(Launcher, EscClosesTheLauncherEvenOverItsHelpPanel) {
    auto& form = test::OpenDialog<FormAnalisi>();
    // Help item 2 opens the panel first, so Esc is pressed while the panel is showing; it must
    // unload the whole launcher, not just hide the panel.
    form.ImageHelp[2]->click();
    QTest::keyClick(form.Command1, Qt::Key_Escape);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(Launcher, ToolDialogShowsModallyAboveTheLauncherAndReturnsToIt) {
    auto& form = test::OpenDialog<FormAnalisi>();
    bool seen = false;
    // The handler checks that the Hetro dialog has the launcher as its parent and is modal, then
    // closes it.
    test::WhenVisible<FormHetro>([&](FormHetro& hetro) {
        seen = true;
        EXPECT_EQ(hetro.parentWidget(), &form);
        EXPECT_TRUE(hetro.isModal());
        hetro.CommandExit->click();
    });
    form.CommandHETRO->click();
    // seen is checked straight after click with no WaitFor, so the dialog must have appeared and
    // closed before click returned.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(FormInstance<FormHetro>::Exists());
    EXPECT_TRUE(form.IsLoaded());

    seen = false;
    QApplication::setActiveWindow(&form);
    test::WhenVisible<FormSNDInfo>([&](FormSNDInfo& info) {
        seen = true;
        // Esc closes only the info dialog; the launcher must stay loaded.
        QTest::keyClick(info.Command1, Qt::Key_Escape);
    });
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    // Alt+S goes through the access key, which clicks a moment later, so this waits instead of
    // checking seen at once.
    EXPECT_TRUE(WaitFor([&] { return seen; }));
    EXPECT_TRUE(form.IsLoaded());
}
