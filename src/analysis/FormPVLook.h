// The pvlook viewer: the listing of a phase-vocoder analysis file, which can be saved as text.
#pragma once

#include <memory>

#include "analysis/AnalysisToolDialog.h"

namespace zs {

class RichTextBox;
class RunState;

// Name of the listing file in the user's data folder.
inline const QString kPvlookListingName = QStringLiteral("pv_temp.txt");
// Name of the whole listing kept in the program's private folder while the box shows only its
// beginning and end.
inline const QString kPvlookWholeListingName = QStringLiteral("pvlook listing.txt");

class FormPVLook : public AnalysisToolDialog {
    Q_OBJECT
  public:
    FormPVLook();

    QCheckBox* CheckInt = nullptr;
    RichTextBox* RtfPVLook = nullptr;
    QPushButton* Command2 = nullptr;  // Save Output as

    QString PvlookFlagHelp(int item) { return FlagHelp(item); }
    QString PvlookFlagDefault(int field) const { return FlagDefault(field); }

    void CommandAnalyze_Click() override;
    void CommandRevert_Click() override;
    void Command2_Click();

    // Longest wait for a listing; a listing still running then is stopped.
    static constexpr int kListingTimeoutMs = 120000;
    static void SetListingTimeout(int ms);

  protected:
    void InputChosen(const QString& path) override;
    QString BrowseFilter() const override;
    ShellJob UtilityJob(const QString& csoundExe) const override;
    int HelpPanelTop() const override;
    void Form_Unload(bool& cancel) override;

  private:
    // Runs pvlook on the input into the listing file (the job's output file), waiting with a
    // bound; false when the wait ran out or the window closed meanwhile.
    bool MakeListing(const ShellJob& job);
    // Shows the listing file in the box; false when there is none to show. A listing too long
    // for the box to take in quickly shows its beginning and end, and the whole of it is kept
    // aside for Save Output.
    bool ShowListing(const QString& listing);
    // Removes the whole listing kept aside, if any.
    void DropWholeListing();

    std::shared_ptr<RunState> listingRun_;
    QString wholeListing_;  // the kept whole listing; empty while the box shows all of it
};

}  // namespace zs
