// The analysis and sound-information commands of the editor's Tools menu and toolbar: each
// menu item and drop-down entry shows its window modally above the editor, and the toolbar
// button itself shows the launcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QTimer>

#include "TestSupport.h"
#include "analysis/FormAnalisi.h"
#include "analysis/FormCVAnal.h"
#include "analysis/FormDNoise.h"
#include "analysis/FormHetro.h"
#include "analysis/FormLPAnal.h"
#include "analysis/FormPVAnal.h"
#include "analysis/FormPVLook.h"
#include "analysis/FormSNDInfo.h"
#include "app/Module1.h"
#include "csd_editor/FormCSD.h"

using namespace zs;

namespace {

// Arms a check of the window of kind T once it shows: it must be modal above the editor; then
// it is closed with Esc as a composer would. Returns where the answer lands.
template <class T>
std::function<bool()> ExpectShownAbove(QWidget* editor) {
    auto seen = std::make_shared<bool>(false);
    QPointer<QTimer> timer = test::When(
        QStringLiteral("the window %1").arg(T::staticMetaObject.className()),
        [] { return FormInstance<T>::Peek() && FormInstance<T>::Peek()->isVisible(); },
        [seen, editor] {
            T* form = FormInstance<T>::Peek();
            *seen = form->parentWidget() == editor && form->isModal();
            int esc = Qt::Key_Escape;
            form->Form_KeyDown(esc, Qt::NoModifier);
        });
    return [seen, timer] {
        delete timer.data();
        return *seen;
    };
}

}  // namespace

TEST(AnalysisCommands, MenuItemsDropDownEntriesAndTheButtonShowTheirWindows) {
    ResetModule1();
    FormCSD& editor = FormInstance<FormCSD>::Get();
    editor.Show();
    const struct {
        const char* action;
        std::function<std::function<bool()>(QWidget*)> arm;
    } cases[] = {
        {"buttonAnalisi", &ExpectShownAbove<FormAnalisi>},
        {"menuHetro", &ExpectShownAbove<FormHetro>},
        {"buttonHetro", &ExpectShownAbove<FormHetro>},
        {"menuLPAnal", &ExpectShownAbove<FormLPAnal>},
        {"buttonLPAnal", &ExpectShownAbove<FormLPAnal>},
        {"menuPVAnal", &ExpectShownAbove<FormPVAnal>},
        {"buttonPVAnal", &ExpectShownAbove<FormPVAnal>},
        {"menuPVLook", &ExpectShownAbove<FormPVLook>},
        {"buttonPVLook", &ExpectShownAbove<FormPVLook>},
        {"menuCVAnal", &ExpectShownAbove<FormCVAnal>},
        {"buttonCVAnal", &ExpectShownAbove<FormCVAnal>},
        {"menuDNoise", &ExpectShownAbove<FormDNoise>},
        {"buttonDNoise", &ExpectShownAbove<FormDNoise>},
        {"menuSndInfo", &ExpectShownAbove<FormSNDInfo>},
        {"buttonSndInfo", &ExpectShownAbove<FormSNDInfo>},
    };
    for (const auto& c : cases) {
        QAction* action = editor.findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        const auto shown = c.arm(&editor);
        action->trigger();  // returns once the modal window has closed
        EXPECT_TRUE(shown()) << c.action;
        test::Pump();
    }
    editor.Unload();
    test::Pump();
    ResetModule1();
}
