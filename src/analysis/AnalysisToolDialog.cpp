// The frame of the analysis dialogs.
#include "analysis/AnalysisToolDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/UtilityCommandLines.h"
#include "analysis/UtilityOutputWindow.h"
#include "app/Module1.h"
#include "app/SharedProcedures.h"
#include "editing/DocumentSave.h"
#include "platform/desktop/MsgBox.h"
#include "platform/files/Paths.h"
#include "platform/files/SafeFile.h"
#include "platform/windows/NamedControl.h"
#include "runs/RunChecks.h"

namespace zs {

// Help texts that member dialogs place in their help tables; a help icon's click passes the chosen
// text through Shown before the panel displays it.
const QString kHelpBeginText = QStringLiteral(
    "Beginning time (in seconds) of the audio segment to be analyzed.  The default is 0.0");
const QString kHelpDurationText = QStringLiteral(
    "Duration (in seconds) of the audio segment to be analyzed.  The default of 0.0 means to the "
    "end of the file.  Maximum length is 32.766 seconds.");
const QString kHelpChannelText = QStringLiteral("Channel number sought.  The default is 1.");
const QString kHelpSampleRateText = QStringLiteral(
    "Sampling rate of the audio input file.  It takes the place of the rate written in the "
    "sound file's header; when neither is given, 10000 is used.  For adsyn resynthesis the "
    "source file and the orchestra may run at different rates.");

namespace {

// A strip of sound: a dark gradient with a decaying wave drawn down its length.
class DecorationStrip : public QWidget {
  public:
    // The width is fixed at 22 pixels while the height expands, so the strip runs the full height
    // of the layout it sits in and never takes width from the body beside it.
    explicit DecorationStrip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setFixedWidth(22);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

  protected:
    // The whole strip is repainted on each paint: a vertical gradient fill, then one antialiased
    // path sampled every 2 pixels down the strip. Each point sits at the centre plus sin(y/5),
    // scaled by half the width less 3 pixels and by an envelope exp(-2.5·y/height). The swing
    // therefore starts full at the top and fades to about 8 percent at the foot. At the 22-pixel
    // width it is 8 pixels either side at y = 0 and well under 1 pixel at the bottom.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, QColor(24, 40, 86));
        fill.setColorAt(1, QColor(18, 110, 120));
        p.fillRect(rect(), fill);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(220, 230, 160), 1.2));
        QPainterPath wave;
        const double mid = width() / 2.0;
        for (int y = 0; y <= height(); y += 2) {
            // max(1, height()) keeps the divisor above zero before the widget has any height.
            const double envelope = std::exp(-double(y) / std::max(1, height()) * 2.5);
            const QPointF point(mid + std::sin(y / 5.0) * (width() / 2.0 - 3) * envelope, y);
            // The first sample starts the path; each later one joins the previous sample with a
            // straight segment.
            if (y == 0)
                wave.moveTo(point);
            else
                wave.lineTo(point);
        }
        p.drawPath(wave);
    }
};

// Auto-default is switched off, so giving a button focus does not make it the one Enter presses
// while the user types in a field.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = NewNamed<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

// Turns each CRLF pair into a single newline before the text reaches the read-only panel; a lone
// carriage return is left as it is. For example "a\r\nb" becomes "a\nb".
QString Shown(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

}  // namespace

// A new 32 by 32 pixmap is painted on each call: a filled circle inset 2 pixels on every side,
// with a bold white question mark 20 pixels high centred in the same 28-pixel square.
QIcon AnalysisHelpIcon() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 140), 2));
    p.setBrush(QColor(70, 130, 210));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(picture);
}

// The icon takes no focus, so Tab skips it and clicking it does not pull the focus out of a field.
// The item number in its name lets each icon be found by name; the caller connects its click.
QToolButton* MakeHelpIcon(QWidget* parent, int item) {
    auto* icon = new QToolButton(parent);
    icon->setObjectName(QStringLiteral("ImageHelp(%1)").arg(item));
    icon->setIcon(AnalysisHelpIcon());
    icon->setAutoRaise(true);
    icon->setCursor(Qt::WhatsThisCursor);
    icon->setFocusPolicy(Qt::NoFocus);
    return icon;
}

QWidget* MakeDecorationStrip(QWidget* parent) {
    return new DecorationStrip(parent);
}

// Builds every control but lays none out: each member arranges them with the row helpers and hands
// the result to Assemble. The loops below read fields_ and help_, not the parameters, because by
// then the parameters have been moved from.
AnalysisToolDialog::AnalysisToolDialog(const QString& formName, const QString& caption,
                                       const QString& utility, const QString& outputLetters,
                                       std::vector<AnalysisField> fields,
                                       std::vector<AnalysisHelpItem> help, bool moreFlags,
                                       bool outputName)
    : utility_(utility),
      outputLetters_(outputLetters),
      fields_(std::move(fields)),
      help_(std::move(help)) {
    setObjectName(formName);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    SetKeyPreview(true);

    // The input path is shown in a label, not an editor: it changes only through InputChosen after
    // Browse, and it can still be selected with the mouse.
    LabelInput = new QLabel(this);
    LabelInput->setObjectName(QStringLiteral("LabelInput"));
    LabelInput->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelInput->setMinimumWidth(360);
    LabelInput->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command1 = Button(this, "Command1", QStringLiteral("&Browse"));
    // Only made when outputName is true. InputChosen and OutputFiles test for its absence, while
    // OutputRow, OverwriteRefusal and the name check in Analyze use it directly.
    if (outputName) {
        TextOutput = new QLineEdit(this);
        TextOutput->setObjectName(QStringLiteral("TextOutput"));
    }

    // Each field is named by its index, and acceptedText_ gets the default at the same index, so
    // TextFlags, fields_ and acceptedText_ stay parallel. An unguarded field gets neither the
    // event filter nor the change handler, so it takes any text and is never refilled.
    for (int i = 0; i < int(fields_.size()); ++i) {
        auto* field = new QLineEdit(fields_[i].defaultText, this);
        field->setObjectName(QStringLiteral("TextFlags(%1)").arg(i));
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(80);
        TextFlags.push_back(field);
        acceptedText_.push_back(fields_[i].defaultText);
        if (!fields_[i].guarded) continue;
        field->installEventFilter(this);
        // The index is captured by value, so each field's change reaches TextFlags_Change with its
        // own position.
        connect(field, &QLineEdit::textChanged, this, [this, i] { TextFlags_Change(i); });
    }
    // One icon per help item; icon k opens help_[k], and AddField's helpItem refers to icons by
    // that index.
    for (int k = 0; k < int(help_.size()); ++k) {
        ImageHelp.push_back(MakeHelpIcon(this, k));
        connect(ImageHelp[k], &QToolButton::clicked, this, [this, k] { ImageHelp_Click(k); });
    }

    // The help panel belongs to no layout. PlaceHelpPanel sets its geometry when it opens, and its
    // filled background hides the fields it lies over.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    Text1 = new QPlainTextEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Command5 = Button(Frame1, "Command5", QStringLiteral("Close"));
    auto* panel = new QVBoxLayout(Frame1);
    panel->addWidget(Text1, 1);
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(Command5);
    panel->addLayout(close);
    Frame1->hide();

    CommandAnalyze = Button(this, "CommandAnalyze", QStringLiteral("&Analyze"));
    CommandRevert = Button(this, "CommandRevert", QStringLiteral("&Revert to Default"));
    CommandExit = Button(this, "CommandExit", QStringLiteral("E&xit"));
    // Without moreFlags both controls stay null. UncheckMoreFlags allows for that, but
    // MoreFlagsRow uses them directly. The text box starts disabled and then follows the check box
    // through CheckMoreFlags_Click.
    if (moreFlags) {
        CheckMoreFlags = new QCheckBox(QStringLiteral("More Flags:"), this);
        CheckMoreFlags->setObjectName(QStringLiteral("CheckMoreFlags"));
        TextMoreFlags = new QLineEdit(this);
        TextMoreFlags->setObjectName(QStringLiteral("TextMoreFlags"));
        TextMoreFlags->setEnabled(false);
        connect(CheckMoreFlags, &QCheckBox::toggled, this,
                &AnalysisToolDialog::CheckMoreFlags_Click);
    }

    connect(Command1, &QPushButton::clicked, this, &AnalysisToolDialog::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &AnalysisToolDialog::Command5_Click);
    connect(CommandAnalyze, &QPushButton::clicked, this, [this] { CommandAnalyze_Click(); });
    connect(CommandRevert, &QPushButton::clicked, this, [this] { CommandRevert_Click(); });
    connect(CommandExit, &QPushButton::clicked, this, &AnalysisToolDialog::CommandExit_Click);
}

QLabel* AnalysisToolDialog::Caption(const QString& text) {
    return new QLabel(text, this);
}

// The caption is held to at least 110 pixels, as in OutputRow, so the input and output boxes start
// in one column; the path label takes the stretch.
QHBoxLayout* AnalysisToolDialog::InputRow(const QString& caption, QLabel* label,
                                          QPushButton* browse) {
    auto* row = new QHBoxLayout;
    auto* name = Caption(caption);
    name->setMinimumWidth(110);
    row->addWidget(name);
    row->addWidget(label, 1);
    row->addWidget(browse);
    return row;
}

QHBoxLayout* AnalysisToolDialog::OutputRow(const QString& caption) {
    auto* row = new QHBoxLayout;
    auto* name = Caption(caption);
    name->setMinimumWidth(110);
    row->addWidget(name);
    row->addWidget(TextOutput, 1);
    return row;
}

// Each logical column takes four grid columns: the caption at column * 4, the field next, then the
// help icon, with the fourth left empty as a gap. For column 1 the caption goes to grid column 4,
// the field to 5 and the icon to 6. A negative helpItem leaves the icon cell empty.
void AnalysisToolDialog::AddField(QGridLayout* grid, int row, int column, int field, int helpItem,
                                  QWidget* caption) {
    const int at = column * 4;
    grid->addWidget(caption ? caption : Caption(fields_[field].caption), row, at);
    grid->addWidget(TextFlags[field], row, at + 1);
    if (helpItem >= 0) grid->addWidget(ImageHelp[helpItem], row, at + 2);
}

// Uses CheckMoreFlags and TextMoreFlags directly, so only dialogs built with moreFlags may call
// it.
QHBoxLayout* AnalysisToolDialog::MoreFlagsRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(CheckMoreFlags);
    row->addWidget(TextMoreFlags, 1);
    return row;
}

// Revert sits alone at the left, and the stretch pushes Analyze and Exit to the right edge.
QHBoxLayout* AnalysisToolDialog::ButtonRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(CommandRevert);
    row->addStretch();
    row->addWidget(CommandAnalyze);
    row->addWidget(CommandExit);
    return row;
}

// Runs once, after the member has filled body. covered_ is kept for PlaceHelpPanel; until this
// runs it is null and the panel is never positioned. The margins leave the strip flush with the
// left and top edges. The dialog is then fixed at its size hint, so the panel geometry computed
// from the laid-out controls stays valid.
void AnalysisToolDialog::Assemble(QLayout* body, QWidget* covered) {
    covered_ = covered;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(MakeDecorationStrip(this));
    auto* inner = new QWidget(this);
    inner->setLayout(body);
    body->setContentsMargins(6, 10, 0, 0);
    layout->addWidget(inner, 1);
    adjustSize();
    setFixedSize(sizeHint());
}

// mapTo(this, ...) turns a widget's origin into dialog coordinates through the inner body widget.
// With no help icon, the panel starts at the top of the covered widget, or at 0 when there is
// none.
int AnalysisToolDialog::HelpPanelTop() const {
    if (ImageHelp.empty()) return covered_ ? covered_->mapTo(this, QPoint(0, 0)).y() : 0;
    return ImageHelp[0]->mapTo(this, QPoint(0, 0)).y();
}

void AnalysisToolDialog::PlaceHelpPanel() {
    if (!covered_) return;
    // Activating the layout first makes the mapped positions current, even before the dialog has
    // been shown.
    if (layout()) layout()->activate();
    QRect area(covered_->mapTo(this, QPoint(0, 0)), covered_->size());
    // A panel too short to read its text grows downwards over what follows, but never over
    // the row of buttons.
    const int top = std::max(0, HelpPanelTop());
    // Take covered rows from y 40 to 120, a top of 40 and a limit of 300: bottom becomes
    // min(max(120, 189), 299) = 189, giving a panel 150 pixels tall. With a limit of 170 the
    // bottom is cut to 169, giving 130 pixels.
    const int bottom =
        std::min(std::max(area.bottom(), top + kHelpPanelMinHeight - 1), HelpPanelLimit() - 1);
    // The panel keeps the covered widget's left edge and width; only its top and height come from
    // the help icon and the limit.
    Frame1->setGeometry(area.left(), top, area.width(), bottom - top + 1);
}

// Takes the smallest top of the three command buttons, starting from the dialog height, and
// subtracts a 6-pixel gap. Buttons at y 310 give 304, so the panel's last row is 303.
int AnalysisToolDialog::HelpPanelLimit() const {
    int top = height();
    for (const QPushButton* b : {CommandAnalyze, CommandRevert, CommandExit})
        top = std::min(top, b->mapTo(this, QPoint(0, 0)).y());
    return top - 6;
}

// Hides any panel left from an earlier showing before centring the dialog.
void AnalysisToolDialog::Form_Load() {
    Frame1->hide();
    CentreOnScreen();
}

// A filter installed on a field sees its key press before the line edit applies the key, so
// TextFlags_KeyDown records the text and caret from before the edit. Focus-out refills an emptied
// field. The base filter still decides, so the field receives every event as usual.
bool AnalysisToolDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut) {
        for (int i = 0; i < int(TextFlags.size()); ++i) {
            if (watched != TextFlags[i]) continue;
            if (event->type() == QEvent::KeyPress)
                TextFlags_KeyDown(i);
            else
                TextFlags_LostFocus(i);
            break;
        }
    }
    return Form::eventFilter(watched, event);
}

// Sets the panel title as a side effect, so it must run before the panel is shown. An out-of-range
// item gives empty text and leaves the previous title.
QString AnalysisToolDialog::FlagHelp(int item) {
    if (item < 0 || item >= int(help_.size())) return QString();
    Frame1->setTitle(help_[item].title);
    return help_[item].text;
}

// A field index out of range gives an empty default.
QString AnalysisToolDialog::FlagDefault(int field) const {
    if (field < 0 || field >= int(fields_.size())) return QString();
    return fields_[field].defaultText;
}

// While the panel is open the three command buttons are disabled, so neither clicks nor mnemonics
// start, revert or exit. raise lifts the panel above the body widget, which Assemble creates after
// it. Focus goes to Close.
void AnalysisToolDialog::ImageHelp_Click(int item) {
    Text1->setPlainText(Shown(FlagHelp(item)));
    // Placed as the dialog is laid out now, over the rows of fields.
    PlaceHelpPanel();
    Frame1->show();
    Frame1->raise();
    for (QPushButton* b : {CommandAnalyze, CommandRevert, CommandExit}) b->setEnabled(false);
    Command5->setFocus();
}

// Undoes what ImageHelp_Click changed: hides the panel and re-enables the three buttons.
void AnalysisToolDialog::Command5_Click() {
    Frame1->hide();
    for (QPushButton* b : {CommandAnalyze, CommandRevert, CommandExit}) b->setEnabled(true);
}

// Only Escape is handled, and zeroing keyCode hands it back as taken. With the help panel open,
// Escape only closes the panel; otherwise it unloads the dialog.
void AnalysisToolDialog::Form_KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    (void)shift;
    if (keyCode != Qt::Key_Escape) return;
    keyCode = 0;
    if (Frame1->isVisible())
        Command5_Click();
    else
        CommandExit_Click();
}

void AnalysisToolDialog::CommandExit_Click() {
    Unload(UnloadMode::User);
}

// Runs from the event filter before the key changes the field; lastKeyField_ ties the saved caret
// to this field.
void AnalysisToolDialog::TextFlags_KeyDown(int index) {
    LastFlagText = TextFlags[index]->text();
    LastFlagCaret = TextFlags[index]->cursorPosition();
    lastKeyField_ = index;
}

// The guard runs on every change of a guarded field, including those made by setText, and an
// accepted text becomes the point a later refusal returns to. For example, if IsFlagNumberText
// refuses "0.5x" after an x is typed at the end of "0.5" with the caret at 3, the field returns to
// "0.5" with the caret at 3.
void AnalysisToolDialog::TextFlags_Change(int index) {
    QLineEdit* field = TextFlags[index];
    const QString text = field->text();
    if (IsFlagNumberText(text)) {
        acceptedText_[index] = text;
        return;
    }
    // The text before the refused change: what the field held at the key press, or, for a
    // change no key made in this field (a mouse paste, an input method), its last accepted
    // text. Setting it raises the change once more, and it passes.
    const bool typedHere = lastKeyField_ == index;
    field->setText(acceptedText_[index]);
    field->setCursorPosition(typedHere ? LastFlagCaret : int(field->text().size()));
}

// An emptied field gets its default when it loses focus, and that setText passes through
// TextFlags_Change. Text that is not empty is left as it is.
void AnalysisToolDialog::TextFlags_LostFocus(int index) {
    if (TextFlags[index]->text().isEmpty()) TextFlags[index]->setText(FlagDefault(index));
}

// Unchecking only disables the text box; its text is kept.
void AnalysisToolDialog::CheckMoreFlags_Click() {
    TextMoreFlags->setEnabled(CheckMoreFlags->isChecked());
}

// A description and a pattern separated by a bar; members override it with their own file types.
QString AnalysisToolDialog::BrowseFilter() const {
    return QStringLiteral("All Files |*.*");
}

// The name is cleared before the dialog opens, so a cancelled choice gives an empty name.
QString AnalysisToolDialog::AskInputFile() {
    CommonDialog1.DialogTitle = QStringLiteral("Input File Name");
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = 4100;  // the file must exist; no read-only box
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = BrowseFilter();
    CommonDialog1.ShowOpen(this);
    return CommonDialog1.FileName;
}

// A cancelled or unreadable choice leaves the input label and the output name untouched.
void AnalysisToolDialog::Command1_Click() {
    const QString name = AskInputFile();
    if (!name.isEmpty() && InputReadable(name)) InputChosen(name);
}

// A single entry that may be empty; Analyze skips empty entries.
QStringList AnalysisToolDialog::InputFiles() const {
    return {LabelInput->text()};
}

// The || short-circuits, so CheckReadable and its message run only for a path that exists.
bool AnalysisToolDialog::InputReadable(const QString& path) {
    return !QFileInfo::exists(path) || CheckReadable(path);
}

// One entry, which is empty when the dialog has no output field.
QStringList AnalysisToolDialog::OutputFiles() const {
    return {TextOutput ? TextOutput->text() : QString()};
}

// The output name is resolved against the input path before testing. An empty result, a missing
// file or a regular file passes; anything else is reported and refused.
bool AnalysisToolDialog::OutputWritable(const QString& output) const {
    const QString path = ResolveOutputPath(output, LabelInput->text());
    if (path.isEmpty() || !QFileInfo::exists(path) || IsRegularFile(path)) return true;
    ReportUnreadable(path);
    return false;
}

// Every Browse replaces the output name with one derived from the new input and outputLetters_,
// dropping any name typed before.
void AnalysisToolDialog::InputChosen(const QString& path) {
    LabelInput->setText(path);
    if (TextOutput) TextOutput->setText(AnalysisOutputName(path, outputLetters_));
}

QString AnalysisToolDialog::OverwriteRefusal() const {
    return OutputOverwriteRefusal(TextOutput->text(), LabelInput->text());
}

// An empty refusal text means a Csound program is set.
bool AnalysisToolDialog::RefusedWithoutCsound() const {
    const QString refusal = ProgramMissingRefusal(RunProgram::Csound);
    if (refusal.isEmpty()) return false;
    MsgBox(refusal, 48);
    return true;
}

// TextFlags and fields_ share indices, so only guarded fields are refilled; a free-text field the
// user emptied stays empty.
void AnalysisToolDialog::RefillEmptyFields() {
    for (int i = 0; i < int(TextFlags.size()); ++i)
        if (fields_[i].guarded) TextFlags_LostFocus(i);
}

// The checks run in a fixed order, and each failure returns with its message before anything
// starts. First guarded fields are refilled, so none is empty when the job is built. Then come
// Csound, the two names (unless the member turns that off), overwriting a source, readable inputs
// and writable outputs. Only after all of these is the member's job built and its output window
// opened.
void AnalysisToolDialog::CommandAnalyze_Click() {
    RefillEmptyFields();
    if (RefusedWithoutCsound()) return;
    const QString csound = Module1().CsoundExePath;
    if (ChecksFileNames()) {
        if (LabelInput->text().isEmpty()) {
            MsgBox(QStringLiteral("No Input File!"), 64);
            return;
        }
        if (TextOutput->text().isEmpty()) {
            MsgBox(QStringLiteral("No Output File!"), 64);
            return;
        }
    }
    // Writing the analysis over the recording it is made from would lose the recording.
    const QString refusal = OverwriteRefusal();
    if (!refusal.isEmpty()) {
        MsgBox(refusal, 48);
        return;
    }
    // Empty input names are skipped here; a missing name is refused above only when
    // ChecksFileNames holds.
    for (const QString& input : InputFiles())
        if (!input.isEmpty() && !InputReadable(input)) return;
    for (const QString& output : OutputFiles())
        if (!OutputWritable(output)) return;
    const ShellJob job = UtilityJob(csound);
    const QString input = paths::FileNameOf(LabelInput->text());
    // The window title is utility_ alone when there is no input; otherwise it is utility_, a dash
    // and the input's file name. lastOutput_ is a QPointer, so LastOutputWindow gives null once
    // that window is destroyed.
    lastOutput_ = UtilityOutputWindow::Start(
        job, input.isEmpty() ? utility_ : utility_ + QStringLiteral(" - ") + input, this);
    AfterStart(job);
}

// Indices are not checked, so each value given must be a valid field index; setting a guarded
// field also runs its guard.
void AnalysisToolDialog::RevertFields(std::initializer_list<int> fields) {
    for (int i : fields) TextFlags[i]->setText(FlagDefault(i));
}

// Either control may be absent, so each is tested. Unchecking also disables the text box through
// the toggled connection.
void AnalysisToolDialog::UncheckMoreFlags() {
    if (TextMoreFlags) TextMoreFlags->clear();
    if (CheckMoreFlags) CheckMoreFlags->setChecked(false);
}

}  // namespace zs
