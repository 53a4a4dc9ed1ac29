// The window base: load once, unload with the close handler, instances, key preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "platform/windows/Form.h"

using namespace zs;

namespace {
// Test form that counts its loads, records every key it previews and can veto its own unload; the
// line edit gives the key tests a child control to send keys to.
class ProbeForm : public Form {
  public:
    int loads = 0;
    bool refuse = false;
    bool sawProgram = false;
    QList<int> keys;
    QLineEdit* edit = new QLineEdit(this);
    // Every previewed key is recorded before anything else happens. Setting X to 0 swallows it, so
    // the line edit never gets it, while A and B pass on unchanged.
    void Form_KeyDown(int& key, Qt::KeyboardModifiers) override {
        keys << key;
        if (key == Qt::Key_X) key = 0;
    }

  protected:
    void Form_Load() override { ++loads; }
    // Records whether code, rather than the user, started the unload, and cancels it while refuse
    // is set.
    void Form_Unload(bool& cancel) override {
        sawProgram = UnloadingByProgram();
        cancel = refuse;
    }
};
}  // namespace

TEST(Form, InstanceIsCreatedLoadedOnceAndReleasedOnUnload) {
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(&FormInstance<ProbeForm>::Get(), &f);
    f.refuse = true;
    // With refuse set, the close handler cancels. Unload returns false and the registered instance
    // survives.
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(FormInstance<ProbeForm>::Exists());
    f.refuse = false;
    EXPECT_TRUE(f.Unload());
    EXPECT_TRUE(f.sawProgram);
    EXPECT_EQ(FormInstance<ProbeForm>::Peek(), nullptr);
    // Pumping lets the released form finish going away. The next Get then builds a new instance,
    // whose load count starts again at 1.
    test::Pump();
    ProbeForm& g = FormInstance<ProbeForm>::Get();
    EXPECT_EQ(g.loads, 1);
    g.Unload();
    test::Pump();
}

TEST(Form, CloseBoxRunsTheCloseHandlerAsUserUnload) {
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    f.Show();
    // close() takes the window's own close path instead of Unload, so the handler sees a user
    // unload and sawProgram stays false.
    f.close();
    EXPECT_FALSE(f.sawProgram);
    EXPECT_FALSE(FormInstance<ProbeForm>::Exists());
    test::Pump();
}

TEST(Form, KeyPreviewSeesKeysBeforeTheControlAndCanSwallowThem) {
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    f.SetKeyPreview(true);
    f.Show();
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "ab");
    QTest::keyClick(f.edit, Qt::Key_X);
    EXPECT_EQ(f.edit->text(), "ab");
    // X is in the list even though the edit never received it: the preview sees a key before
    // deciding to swallow it.
    EXPECT_EQ(f.keys, (QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_X}));
    f.Unload();
    test::Pump();
}

TEST(Form, ModalShowReturnsWhenUnloaded) {
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    // The timer fires while the modal Show is still running its loop. Show(true) returns only
    // after this Unload ends the form.
    QTimer::singleShot(50, test::TestScope(), [&f] { f.Unload(); });
    f.Show(true);
    EXPECT_FALSE(FormInstance<ProbeForm>::Exists());
    test::Pump();
}

// The window a modal form was shown over gets the keyboard back when the form goes, also where
// no window manager hands it back.
TEST(Form, ModalShowGivesTheKeyboardBackToTheWindowBehind) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    QTimer::singleShot(50, test::TestScope(), [&f] { f.Unload(); });
    f.Show(true);
    // Activation arrives asynchronously, so the check polls rather than reading the active window
    // once.
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(Form, AKeyTheControlLeavesUnusedReachesTheWindowHandlerOnce) {
    ProbeForm& f = FormInstance<ProbeForm>::Get();
    f.SetKeyPreview(true);
    f.Show();
    f.edit->setFocus();
    // A line edit leaves Ctrl+1 unused, so the press travels up to the window.
    QTest::keyClick(f.edit, Qt::Key_1, Qt::ControlModifier);
    // Exactly one Key_1 shows that the press is not previewed a second time when it bubbles up to
    // the form.
    EXPECT_EQ(f.keys.count(Qt::Key_1), 1);
    f.Unload();
    test::Pump();
}
