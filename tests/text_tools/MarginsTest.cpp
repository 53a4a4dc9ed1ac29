// The print-margins dialog: the two checks and their messages, storing, Default, Cancel, Esc.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "TestSupport.h"
#include "app/Module1.h"
#include "platform/desktop/MsgBox.h"
#include "text_tools/FormImpostaMargini.h"

using namespace zs;

// The first pass reports every text that is not a number; the second reports every value outside 0
// to 100, judged before rounding, so "100.4" fails. Messages come first-pass first: "x" and "200"
// give left, then bottom. Rounding goes to the even neighbour: "12.5" gives 12 and "13.5" gives
// 14. "200x" fails the number pass, and its leading 200 also fails the range pass.
TEST(CheckMargins, NumberPassThenRangePass) {
    struct Case {
        const char* l;
        const char* r;
        const char* t;
        const char* b;
        std::vector<QString> messages;
        std::array<int, 4> values;
    } cases[] = {
        {"0", "0", "0", "0", {}, {0, 0, 0, 0}},
        {"100", "100", "100", " 100 ", {}, {100, 100, 100, 100}},
        {"99.6", "12.5", "13.5", "1e1", {}, {100, 12, 14, 10}},
        {"100.4", "5", "5", "5", {"Invalid left margin!"}, {}},
        {"5", "-1", "5", "5", {"Invalid right margin!"}, {}},
        {"5", "5", "", "5", {"Invalid top margin!"}, {}},
        // A text starting with 200 and ending with a letter fails both passes.
        {"5", "5", "5", "200x", {"Invalid bottom margin!", "Invalid bottom margin!"}, {}},
        {"x", "5", "5", "200", {"Invalid left margin!", "Invalid bottom margin!"}, {}},
    };
    for (const Case& c : cases) {
        const MarginCheck check = CheckMargins(c.l, c.r, c.t, c.b);
        EXPECT_EQ(check.messages, c.messages) << c.l << " " << c.r << " " << c.t << " " << c.b;
        EXPECT_EQ(check.ok, c.messages.empty());
        if (check.ok) {
            EXPECT_EQ(check.values, c.values);
        }
    }
}

// SetUp stores 11 to 14 so each test can tell the opening values from the defaults of 10.
class MarginsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetModule1();
        Module1().PrintMargins = PrintMarginsT{11, 12, 13, 14};
    }
    void TearDown() override {
        // A dialog left open is unloaded, and events are pumped so its closing finishes before the
        // next test resets the module.
        if (auto* f = FormInstance<FormImpostaMargini>::Peek()) f->Unload();
        test::Pump();
    }
};

// The text boxes open with the stored margins as whole numbers.
TEST_F(MarginsDialog, ShowsMarginsAndStoresValidOnes) {
    auto& form = FormInstance<FormImpostaMargini>::Get();
    EXPECT_EQ(form.windowTitle(), "Print margins");
    EXPECT_EQ(form.txtSinistro->text(), "11");
    EXPECT_EQ(form.txtDestro->text(), "12");
    EXPECT_EQ(form.txtSuperiore->text(), "13");
    EXPECT_EQ(form.txtInferiore->text(), "14");

    form.txtSinistro->setText("abc");
    form.txtInferiore->setText("101");
    // Two bad fields give two message boxes with style 48 and title "Errore". The dialog stays
    // open, and the stored margins remain untouched until every field passes.
    form.Command1_Click();
    ASSERT_EQ(MsgBoxScript::Shown().size(), 2u);
    EXPECT_EQ(MsgBoxScript::Shown()[0].text, "Invalid left margin!");
    EXPECT_EQ(MsgBoxScript::Shown()[0].style, 48);
    EXPECT_EQ(MsgBoxScript::Shown()[0].title, "Errore");
    EXPECT_EQ(MsgBoxScript::Shown()[1].text, "Invalid bottom margin!");
    EXPECT_TRUE(FormInstance<FormImpostaMargini>::Exists());
    EXPECT_EQ(Module1().PrintMargins.Left, 11);

    form.txtSinistro->setText("20");
    form.txtInferiore->setText("30.5");
    // Once all fields are valid the values are stored and the dialog closes: "30.5" rounds to
    // even, giving 30, and the untouched fields keep 12 and 13.
    form.Command1_Click();
    // The dialog is checked for existence only after events are pumped.
    test::Pump();
    EXPECT_FALSE(FormInstance<FormImpostaMargini>::Exists());
    const PrintMarginsT& m = Module1().PrintMargins;
    EXPECT_EQ(std::make_tuple(m.Left, m.Right, m.Top, m.Bottom), std::make_tuple(20, 12, 13, 30));
}

// Default writes 10 into both the stored margins and the boxes at once, and the dialog stays open.
// Cancel and Esc then both put back 11 to 14, the values the dialog opened with, and close it.
// Each pass of the loop resets the margins first, because the previous pass left them restored.
TEST_F(MarginsDialog, DefaultActsAtOnceAndCancelOrEscRestoresTheOpeningValues) {
    for (bool esc : {false, true}) {
        Module1().PrintMargins = PrintMarginsT{11, 12, 13, 14};
        auto& form = FormInstance<FormImpostaMargini>::Get();
        form.Command3_Click();
        EXPECT_EQ(Module1().PrintMargins.Left, 10);
        EXPECT_EQ(Module1().PrintMargins.Bottom, 10);
        EXPECT_EQ(form.txtSuperiore->text(), "10");
        EXPECT_TRUE(FormInstance<FormImpostaMargini>::Exists());
        if (esc) {
            int key = Qt::Key_Escape;
            form.Form_KeyDown(key, Qt::NoModifier);
        } else {
            form.Command2_Click();
        }
        test::Pump();
        EXPECT_FALSE(FormInstance<FormImpostaMargini>::Exists());
        const PrintMarginsT& m = Module1().PrintMargins;
        EXPECT_EQ(std::make_tuple(m.Left, m.Right, m.Top, m.Bottom),
                  std::make_tuple(11, 12, 13, 14));
    }
}
