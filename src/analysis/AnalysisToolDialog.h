// The frame every analysis dialog shares: input and output rows, flag fields with their defaults
// and number guard, a help icon and text per flag, More Flags, Browse, Analyze with its checks,
// Revert and Exit. Each member gives its field table, help table and command line.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "platform/desktop/CommonDialog.h"
#include "platform/processes/Shell.h"
#include "platform/windows/Form.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zs {

// One flag field: the caption beside it, its default text and whether the number guard
// watches it (a free-text field is not guarded and not refilled).
struct AnalysisField {
    QString caption;
    QString defaultText;
    bool guarded = true;
};

// One help item: the title shown as the panel's caption and its text.
struct AnalysisHelpItem {
    QString title;
    QString text;
};

// Help texts several members share.
extern const QString kHelpBeginText;
extern const QString kHelpDurationText;
extern const QString kHelpChannelText;
extern const QString kHelpSampleRateText;

// The question-mark picture of the help icons.
QIcon AnalysisHelpIcon();
// The help icon of an item, named "ImageHelp(item)".
QToolButton* MakeHelpIcon(QWidget* parent, int item);
// The decorative strip down the left edge of the analysis windows.
QWidget* MakeDecorationStrip(QWidget* parent);

class AnalysisToolDialog : public Form {
    Q_OBJECT
  public:
    QLabel* LabelInput = nullptr;
    QPushButton* Command1 = nullptr;  // Browse
    QLineEdit* TextOutput = nullptr;  // none in the pvlook viewer
    std::vector<QLineEdit*> TextFlags;
    std::vector<QToolButton*> ImageHelp;
    QGroupBox* Frame1 = nullptr;  // the help panel
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command5 = nullptr;  // Close of the help panel
    QPushButton* CommandAnalyze = nullptr;
    QPushButton* CommandRevert = nullptr;
    QPushButton* CommandExit = nullptr;
    QCheckBox* CheckMoreFlags = nullptr;  // none in the cvanal dialog and the pvlook viewer
    QLineEdit* TextMoreFlags = nullptr;
    CommonDialog CommonDialog1;

    // The guarded field's text and caret at the last key press in any guarded field.
    QString LastFlagText;
    int LastFlagCaret = 0;

    void ImageHelp_Click(int item);
    void Command5_Click();
    void Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) override;
    void CommandExit_Click();
    void TextFlags_KeyDown(int index);
    void TextFlags_Change(int index);
    void TextFlags_LostFocus(int index);
    void CheckMoreFlags_Click();
    void Command1_Click();
    virtual void CommandAnalyze_Click();
    virtual void CommandRevert_Click() = 0;

    // The member's help for an item (sets the panel's caption) and its default for a field.
    virtual QString FlagHelp(int item);
    virtual QString FlagDefault(int field) const;

    // The output window of the last run started here (tests and the caller may follow it).
    QWidget* LastOutputWindow() const { return lastOutput_; }

  protected:
    AnalysisToolDialog(const QString& formName, const QString& caption, const QString& utility,
                       const QString& outputLetters, std::vector<AnalysisField> fields,
                       std::vector<AnalysisHelpItem> help, bool moreFlags, bool outputName = true);

    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Layout helpers for the members.
    QLabel* Caption(const QString& text);
    QHBoxLayout* InputRow(const QString& caption, QLabel* label, QPushButton* browse);
    QHBoxLayout* OutputRow(const QString& caption);
    // Caption (a label of the field's caption unless given), field and help icon in three
    // columns starting at column * 3; helpItem -1 for none.
    void AddField(QGridLayout* grid, int row, int column, int field, int helpItem,
                  QWidget* caption = nullptr);
    QHBoxLayout* MoreFlagsRow();
    QHBoxLayout* ButtonRow();
    // Puts the decorative strip beside the body; the help panel covers `covered` from the top
    // that HelpPanelTop gives.
    void Assemble(QLayout* body, QWidget* covered);
    // Top of the help panel, in pixels of the dialog: level with the first help icon unless the
    // member places it elsewhere.
    virtual int HelpPanelTop() const;
    // The help panel's least height: its title, a few lines of text and its Close button. It
    // grows to it over what follows the covered rows, but never over the row of buttons.
    static constexpr int kHelpPanelMinHeight = 150;

    // A file chosen by Browse: the input label and the proposed output name.
    virtual void InputChosen(const QString& path);
    virtual QString BrowseFilter() const;
    // The open-file dialog of Browse; the chosen name, empty when cancelled.
    QString AskInputFile();
    // Analyze: whether the input and output names must be present, the refusal of an output
    // that would overwrite a source, the job, and what follows a start.
    virtual bool ChecksFileNames() const { return true; }
    virtual QString OverwriteRefusal() const;
    virtual ShellJob UtilityJob(const QString& csoundExe) const = 0;
    virtual void AfterStart(const ShellJob& job) { (void)job; }

    // Shows the missing-Csound message and gives true when no Csound program is set.
    bool RefusedWithoutCsound() const;
    // The files Analyze hands to the utility to read.
    virtual QStringList InputFiles() const;
    // False, after the editors' message that the file cannot be read, when path names a file
    // that cannot be read as a regular file: a utility started on a FIFO or a device would
    // wait on it for ever. A missing file passes: the utility itself reports it.
    static bool InputReadable(const QString& path);
    // The files Analyze has the utility write, as their fields name them.
    virtual QStringList OutputFiles() const;
    // False, after the same message as InputReadable's with the path the output lands at, when
    // that path names something other than a regular file: a utility started on a FIFO would
    // wait for a reader for ever. A missing output passes: the utility makes it.
    bool OutputWritable(const QString& output) const;

    // Refills every guarded field left empty, as leaving it would: a key that presses Analyze
    // takes the focus from no field.
    void RefillEmptyFields();
    // Puts the field tables' defaults back into the guarded and free fields given.
    void RevertFields(std::initializer_list<int> fields);
    void UncheckMoreFlags();

    const QString utility_;
    const QString outputLetters_;
    const std::vector<AnalysisField> fields_;
    const std::vector<AnalysisHelpItem> help_;
    QWidget* covered_ = nullptr;

  private:
    void PlaceHelpPanel();
    // The lowest the help panel may reach: a little above the row of buttons.
    int HelpPanelLimit() const;

    std::vector<QString> acceptedText_;  // each guarded field's last accepted text
    int lastKeyField_ = -1;              // the field LastFlagText belongs to
    QPointer<QWidget> lastOutput_;
};

}  // namespace zs
