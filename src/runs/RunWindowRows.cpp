// The rows of the run windows.
#include "runs/RunWindowRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/windows/NamedControl.h"

namespace zs {

// Column 1 is the field column; giving it the only stretch lets the label column and the column
// beside the fields keep their natural width while the fields take whatever width the window adds.
RunWindowRows::RunWindowRows() : grid_(new QGridLayout()) {
    grid_->setColumnStretch(1, 1);
}

// Each call takes the next free row: the label goes in column 0, the field in 1 and the optional
// control in 2. The buddy link makes the label's mnemonic move focus to the field.
void RunWindowRows::Add(QLabel* label, QWidget* field, QWidget* beside) {
    grid_->addWidget(label, rows_, 0);
    grid_->addWidget(field, rows_, 1);
    if (beside) grid_->addWidget(beside, rows_, 2);
    label->setBuddy(field);
    ++rows_;
}

// The layout sits in the field column only, so the label column and the column beside it stay
// empty on that row.
void RunWindowRows::AddUnderFields(QLayout* layout) {
    grid_->addLayout(layout, rows_++, 1);
}

// The object names are fixed here, while the document and flag rows take their names from the
// caller.
void RunWindowRows::AddProgram(QWidget* window, const QString& caption, QLabel*& label,
                               QLineEdit*& path, QPushButton*& browse) {
    label = NewNamed<QLabel>(window, "Label1", caption);
    path = NewNamed<QLineEdit>(window, "dir_Csound");
    browse = NewNamed<QPushButton>(window, "CercaCsound", QStringLiteral("&Browse"));
    Add(label, path, browse);
}

void RunWindowRows::AddDocument(QWidget* window, const char* labelName, const QString& caption,
                                const char* boxName, QLabel*& label, QLineEdit*& box) {
    label = NewNamed<QLabel>(window, labelName, caption);
    box = NewNamed<QLineEdit>(window, boxName);
    Add(label, box);
}

// Only the label, the box and the help button go into the grid; the add and remove buttons are
// made but left for the caller to place.
void RunWindowRows::AddFlags(QWidget* window, const char* helpName, const char* removeName,
                             QLabel*& label, QComboBox*& flags, QPushButton*& help,
                             QPushButton*& add, QPushButton*& remove) {
    label = NewNamed<QLabel>(window, "Label5", QStringLiteral("Flags:"));
    flags = NewNamed<QComboBox>(window, "Flags");
    help = NewNamed<QPushButton>(window, helpName, QStringLiteral("&Flags"));
    add = NewNamed<QPushButton>(window, "Command2", QStringLiteral("&Add Flags"));
    remove = NewNamed<QPushButton>(window, removeName, QStringLiteral("&Remove Flags"));
    Add(label, flags, help);
}

}  // namespace zs
